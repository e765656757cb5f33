/*
 * Shows a form for serving the web chat and drives a BE::WebChannel with it. The constructor fills
 * the fields from the stored settings. A press on the start button then either stops an active
 * chat or reads the fields back, stores them and starts the channel with them. The chat reports
 * through signals, and these, like a refused address, lead to showState(), which derives button
 * texts, enabled fields and the status line afresh from the chat and m_fieldError. The page
 * address and the embed line are asked from the chat at the moment they are used.
 */
#include "front-end/webchatpanel.h"

#include "back-end/coreapp.h"
#include "back-end/webchannel.h"
#include "chat-adapters/webchat/webchat.h"
#include "front-end/statusstyles.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

namespace Qiv {
namespace FE {

namespace {

// The row is made without a parent. Adding the field and button to its layout makes them its
// children, and the form takes over the row itself when it is added there.
QWidget *withBrowseButton(QLineEdit *field, QPushButton *button)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    // Without this the layout's default margins would indent the field against the form's plain
    // rows.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addWidget(button);
    return row;
}

} // namespace

// The channel is a child of the panel and goes with it. The start button gets no text here, since
// showState() sets it by state.
WebChatPanel::WebChatPanel(BE::CoreApp *coreApp, QWidget *parent)
    : QGroupBox(tr("Web chat"), parent)
    , m_channel(new BE::WebChannel(coreApp, this))
    , m_address(new QLineEdit(this))
    , m_port(new QSpinBox(this))
    , m_sites(new QPlainTextEdit(this))
    , m_certificate(new QLineEdit(this))
    , m_key(new QLineEdit(this))
    , m_greeting(new QLineEdit(this))
    , m_startButton(new QPushButton(this))
    , m_openButton(new QPushButton(tr("Open in browser"), this))
    , m_copyButton(new QPushButton(tr("Copy the line for your site"), this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("webChatPanel"));
    // Must come before showSettings(): a spin box starts with the range 0 to 99, so a stored port
    // such as 8080 would be cut to 99 until buildForm() widens it.
    buildForm();
    showSettings(BE::WebChatSettings::load());
    CA::WebChat *chat = m_channel->chat();
    connect(chat, &CA::Chatbot::stateChanged, this, &WebChatPanel::showState);
    connect(chat, &CA::WebChat::visitorCountChanged, this, &WebChatPanel::showState);
    connect(m_startButton, &QPushButton::clicked, this, &WebChatPanel::startOrStop);
    connect(m_openButton, &QPushButton::clicked, this, &WebChatPanel::openInBrowser);
    connect(m_copyButton, &QPushButton::clicked, this, &WebChatPanel::copyEmbedLine);
    // No signal has come yet, so the first texts and enabled states are set by hand.
    showState();
}

WebChatPanel::~WebChatPanel() = default;

void WebChatPanel::buildForm()
{
    m_address->setObjectName(QStringLiteral("webAddress"));
    m_address->setToolTip(tr("127.0.0.1 serves this computer only; 0.0.0.0 serves the network."));
    m_port->setObjectName(QStringLiteral("webPort"));
    // Port 0 is left out, and the upper end keeps the cast to quint16 in readSettings() free of
    // loss.
    m_port->setRange(1, 65535);
    m_sites->setObjectName(QStringLiteral("webSites"));
    m_sites->setPlaceholderText(tr("One per line, such as https://www.example.org"));
    // Tab moves on to the next field, as in the single-line ones, instead of being typed into the
    // list.
    m_sites->setTabChangesFocus(true);
    m_sites->setMaximumHeight(m_sites->fontMetrics().lineSpacing() * 5);
    m_certificate->setObjectName(QStringLiteral("webCertificate"));
    m_certificate->setPlaceholderText(tr("None: plain HTTP"));
    m_key->setObjectName(QStringLiteral("webKey"));
    m_greeting->setObjectName(QStringLiteral("webGreeting"));
    m_startButton->setObjectName(QStringLiteral("webStartButton"));
    m_openButton->setObjectName(QStringLiteral("webOpenButton"));
    m_copyButton->setObjectName(QStringLiteral("webCopyButton"));
    m_status->setObjectName(QStringLiteral("webStatus"));
    m_status->setWordWrap(true);

    auto *browseCertificate = new QPushButton(tr("Choose..."), this);
    auto *browseKey = new QPushButton(tr("Choose..."), this);
    connect(browseCertificate, &QPushButton::clicked, this,
        [this] { chooseFile(m_certificate, tr("Certificate (PEM)")); });
    connect(browseKey, &QPushButton::clicked, this,
        [this] { chooseFile(m_key, tr("Certificate key (PEM)")); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_copyButton);
    buttons->addStretch();

    auto *form = new QFormLayout(this);
    form->addRow(tr("Address:"), m_address);
    form->addRow(tr("Port:"), m_port);
    form->addRow(tr("Sites that may embed it:"), m_sites);
    form->addRow(tr("Certificate:"), withBrowseButton(m_certificate, browseCertificate));
    form->addRow(tr("Key:"), withBrowseButton(m_key, browseKey));
    form->addRow(tr("Greeting:"), m_greeting);
    form->addRow(buttons);
    form->addRow(m_status);
}

void WebChatPanel::showSettings(const BE::WebChatSettings &settings)
{
    m_address->setText(settings.options.address.toString());
    m_port->setValue(settings.options.port);
    m_sites->setPlainText(settings.options.allowedOrigins.join(QLatin1Char('\n')));
    m_certificate->setText(settings.options.certificateFile);
    m_key->setText(settings.options.keyFile);
    m_greeting->setText(settings.greeting);
}

// Checks the address before writing anything, so on false `settings` is unchanged and m_fieldError
// holds the reason for showState() to display. Only literal IP addresses pass: "localhost" gives a
// null address and is refused.
bool WebChatPanel::readSettings(BE::WebChatSettings &settings)
{
    const QHostAddress address(m_address->text().trimmed());
    if (address.isNull()) {
        m_fieldError = tr("The address is not an IP address such as 127.0.0.1 or 0.0.0.0.");
        return false;
    }
    // An earlier refusal must be dropped here, because showState() puts this text before the
    // chat's state.
    m_fieldError.clear();
    settings.options.address = address;
    settings.options.port = quint16(m_port->value());
    settings.options.allowedOrigins
        = m_sites->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &site : settings.options.allowedOrigins)
        site = site.trimmed();
    settings.options.allowedOrigins.removeAll(QString());
    settings.options.certificateFile = m_certificate->text().trimmed();
    settings.options.keyFile = m_key->text().trimmed();
    settings.greeting = m_greeting->text().trimmed();
    return true;
}

void WebChatPanel::startOrStop()
{
    if (m_channel->chat()->isActive()) {
        m_channel->stop();
        return;
    }
    // Starts from the stored settings, so that whatever the form has no field for keeps its value
    // when they are saved again.
    BE::WebChatSettings settings = BE::WebChatSettings::load();
    if (!readSettings(settings)) {
        // The chat's state has not changed, so no signal would bring the refusal on screen.
        showState();
        return;
    }
    // Saved before the start, so the choices are kept even when serving then fails.
    settings.save();
    m_channel->start(settings);
}

// Takes everything from the current state rather than from a signal, so it can be called at any
// time and in any order.
void WebChatPanel::showState()
{
    const CA::WebChat *chat = m_channel->chat();
    const bool serving = chat->state() == CA::Chatbot::Connected;
    m_startButton->setText(serving ? tr("Stop") : tr("Start"));
    m_openButton->setEnabled(serving);
    m_copyButton->setEnabled(serving);
    // What the running chat was started with is locked until it stops. The greeting is not in the
    // list and stays editable, but its text is read only at the next start. The casts give the
    // braced list one element type.
    for (QWidget *field : {static_cast<QWidget *>(m_address), static_cast<QWidget *>(m_port),
             static_cast<QWidget *>(m_sites), static_cast<QWidget *>(m_certificate),
             static_cast<QWidget *>(m_key)})
        field->setEnabled(!serving);
    // A refused field comes first: the chat was never started with it, so its own state could not
    // explain why nothing happened.
    if (!m_fieldError.isEmpty()) {
        m_status->setStyleSheet(StatusStyle::Error);
        m_status->setText(m_fieldError);
    } else if (serving) {
        m_status->setStyleSheet(StatusStyle::Connected);
        m_status->setText(tr("Serving at %1. Visitors connected now: %2.")
                              .arg(chat->pageUrl())
                              .arg(chat->visitorCount()));
    } else if (chat->state() == CA::Chatbot::Failed) {
        m_status->setStyleSheet(StatusStyle::Error);
        m_status->setText(tr("Not serving: %1.").arg(chat->lastError().text));
    } else {
        // Clears the colours a former error or connection left on the label.
        m_status->setStyleSheet(QString());
        m_status->setText(tr("Not serving."));
    }
}

void WebChatPanel::openInBrowser()
{
    QDesktopServices::openUrl(QUrl(m_channel->chat()->pageUrl()));
}

void WebChatPanel::copyEmbedLine()
{
    QApplication::clipboard()->setText(m_channel->chat()->embedLine());
    // Appended to the text shown, so the address stays readable; the next showState() writes the
    // line anew and drops the note.
    m_status->setText(m_status->text() + QLatin1Char(' ') + tr("The line is copied."));
}

// The dialog opens at the path the field holds. Cancelling returns an empty name, and the field
// then keeps its text.
void WebChatPanel::chooseFile(QLineEdit *field, const QString &title)
{
    const QString file = QFileDialog::getOpenFileName(
        this, title, field->text(), tr("PEM files (*.pem *.crt *.key);;All files (*)"));
    if (!file.isEmpty())
        field->setText(file);
}

} // namespace FE
} // namespace Qiv

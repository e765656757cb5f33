#ifndef QIV_FE_WEBCHATPANEL_H
#define QIV_FE_WEBCHATPANEL_H

#include "back-end/webchatsettings.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace Qiv {
namespace BE {
class CoreApp;
class WebChannel;
} // namespace BE

namespace FE {

/// The "Web chat" part of the "Connect with chat" tab, beside the chat account and
/// independent of it: where the chat is served, the sites allowed to embed it, an
/// optional certificate, Start/Stop, what it is doing (serving, visitors now, the last
/// error), and the ways to reach it (open the page, copy the line for a site). The
/// choices are remembered when the chat starts.
class WebChatPanel : public QGroupBox
{
    Q_OBJECT

public:
    /// `coreApp` is not owned and outlives the panel; the panel's web chat is one of its
    /// channels.
    explicit WebChatPanel(BE::CoreApp *coreApp, QWidget *parent = nullptr);
    ~WebChatPanel() override;

    BE::WebChannel *channel() const { return m_channel; }

private:
    void buildForm();
    void showSettings(const BE::WebChatSettings &settings);
    /// The settings the fields hold; false, with the reason shown, when the address is
    /// not one.
    bool readSettings(BE::WebChatSettings &settings);
    void startOrStop();
    void showState();
    void openInBrowser();
    void copyEmbedLine();
    void chooseFile(QLineEdit *field, const QString &title);

    BE::WebChannel *m_channel;
    QLineEdit *m_address;
    QSpinBox *m_port;
    QPlainTextEdit *m_sites;
    QLineEdit *m_certificate;
    QLineEdit *m_key;
    QLineEdit *m_greeting;
    QPushButton *m_startButton;
    QPushButton *m_openButton;
    QPushButton *m_copyButton;
    QLabel *m_status;
    QString m_fieldError;
};

} // namespace FE
} // namespace Qiv

#endif // QIV_FE_WEBCHATPANEL_H

/*
 * Splits a rule's inputs between a line edit and a multi-line box, and joins them again when they
 * are read. Text set by the program stays silent in two ways: the line edit relays textEdited,
 * which Qt emits only for user edits, while the box offers only textChanged, so its relay is cut
 * around each setPlainText. An event filter on both editors offers their events to one outside
 * target under this widget's identity.
 */
#include "front-end/ruleinputwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const QString &highlightStyle()
{
    static const QString style = QStringLiteral("background-color: rgba(0,128,0,128);");
    return style;
}

const QChar LineFeed = QLatin1Char('\n');
const int MinimumEditorLines = 2;

} // namespace

// Counts the frame and the document margin on both sides, as they take room from the text. With a
// line spacing of 16, a frame of 1, no contents margins and a document margin of 4, the result is
// 2 * 16 + 2 + 8 = 42.
int minimumEditorHeight(const QPlainTextEdit *editor)
{
    const int frame = 2 * editor->frameWidth() + editor->contentsMargins().top()
        + editor->contentsMargins().bottom();
    return MinimumEditorLines * editor->fontMetrics().lineSpacing() + frame
        + 2 * int(editor->document()->documentMargin());
}

RuleInputWidget::RuleInputWidget(QWidget *parent)
    : QWidget(parent), m_inputLine(new QLineEdit(this)), m_variantsBox(new QPlainTextEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *inputLabel = new QLabel(tr("If user writes:"), this);
    inputLabel->setBuddy(m_inputLine);
    layout->addWidget(inputLabel);
    layout->addWidget(m_inputLine);
    auto *variantsLabel = new QLabel(tr("Or any of these variants:"), this);
    variantsLabel->setBuddy(m_variantsBox);
    layout->addWidget(variantsLabel);
    layout->addWidget(m_variantsBox, 1);

    // Tab moves on to the next editor; a variant never holds a tab character.
    m_variantsBox->setTabChangesFocus(true);
    m_variantsBox->setMinimumHeight(minimumEditorHeight(m_variantsBox));

    m_inputLine->installEventFilter(this);
    m_variantsBox->installEventFilter(this);

    connect(m_inputLine, &QLineEdit::textEdited, this, &RuleInputWidget::inputTextEdited);
    connectVariantsRelay();
}

// The list {"Hi", " ", "Hello "} puts "Hi" in the line and "Hello" with a line feed in the box;
// inputList() then gives {"Hi", "Hello"}.
void RuleInputWidget::setInputList(const QStringList &inputList)
{
    QString mainText;
    QString variantsText;
    for (int i = 0; i < inputList.size(); ++i) {
        const QString entry = inputList.at(i).trimmed();
        if (entry.isEmpty()) {
            continue;
        }
        // By position: a blank main input leaves the line empty, it does not promote a variant.
        if (i == 0) {
            mainText = entry;
        } else {
            // The line feed after the last variant leaves an empty line to type the next one on;
            // inputList() drops it again.
            variantsText += entry + LineFeed;
        }
    }
    m_inputLine->setText(mainText);
    setVariantsText(variantsText);
}

void RuleInputWidget::setReadOnly(bool readOnly)
{
    m_inputLine->setReadOnly(readOnly);
    m_variantsBox->setReadOnly(readOnly);
}

QStringList RuleInputWidget::inputList() const
{
    // Only wholly empty lines are skipped: a line of spaces stays an entry. The main input is
    // prepended even when empty, so position 0 keeps its meaning and the list has at least one
    // entry.
    QStringList list = m_variantsBox->toPlainText().split(LineFeed, Qt::SkipEmptyParts);
    list.prepend(m_inputLine->text());
    return list;
}

void RuleInputWidget::clear()
{
    m_inputLine->clear();
    setVariantsText(QString());
    clearHighlight();
}

void RuleInputWidget::setFocusOnInput()
{
    m_inputLine->setFocus(Qt::OtherFocusReason);
    m_inputLine->selectAll();
}

QWidget *RuleInputWidget::chainTabOrder(QWidget *previous)
{
    setTabOrder(previous, m_inputLine);
    setTabOrder(m_inputLine, m_variantsBox);
    return m_variantsBox;
}

void RuleInputWidget::selectInput(int number)
{
    if (number <= 0) {
        m_inputLine->setFocus();
        m_inputLine->selectAll();
        return;
    }
    // Blocks count from 0 but variants from 1, so input 2 is block 1. A number past the last line
    // gives an invalid block and leaves cursor and focus alone.
    const QTextBlock line = m_variantsBox->document()->findBlockByNumber(number - 1);
    if (!line.isValid()) {
        return;
    }
    QTextCursor cursor(line);
    // The anchor stays at the start of the line, so the move selects it without its line feed.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_variantsBox->setTextCursor(cursor);
    m_variantsBox->setFocus();
}

void RuleInputWidget::setEventForwardTarget(QObject *target)
{
    m_eventForwardTarget = target;
}

bool RuleInputWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_eventForwardTarget && (watched == m_inputLine || watched == m_variantsBox)) {
        // The target sees the editor as one widget; its answer never swallows the event.
        m_eventForwardTarget->eventFilter(this, event);
    }
    return false;
}

void RuleInputWidget::clearHighlight()
{
    m_inputLine->setStyleSheet(QString());
    m_variantsBox->setStyleSheet(QString());
}

void RuleInputWidget::highlightInput(int number)
{
    // Each call sets both styles, so a highlight left on the other editor goes away.
    m_inputLine->setStyleSheet(number == 0 ? highlightStyle() : QString());
    m_variantsBox->setStyleSheet(number == 0 ? QString() : highlightStyle());
}

void RuleInputWidget::connectVariantsRelay()
{
    // The handle is kept so that disconnecting removes this one connection and no other listener
    // of the box.
    m_variantsRelay = connect(
        m_variantsBox, &QPlainTextEdit::textChanged, this, &RuleInputWidget::inputVariantsEdited);
}

void RuleInputWidget::disconnectVariantsRelay()
{
    disconnect(m_variantsRelay);
}

// All text the program puts in the box must pass through here, or it would be reported as a user's
// edit.
void RuleInputWidget::setVariantsText(const QString &text)
{
    disconnectVariantsRelay();
    m_variantsBox->setPlainText(text);
    connectVariantsRelay();
}

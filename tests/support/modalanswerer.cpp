/*
 * Answers modal dialogs by polling: a repeating timer looks for the active modal widget, and since
 * a dialog's exec() runs its own event loop, the timer still fires while the test's call is
 * blocked there. Answers wait in one first-in, first-out queue shared by every kind of dialog, so
 * they must be queued in the order the dialogs will appear. Each dialog handled is also logged for
 * later checks.
 */
#include "support/modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>

namespace {
constexpr int PollIntervalMs = 5;
}

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answerActiveModal);
    m_timer.start(PollIntervalMs);
}

void ModalAnswerer::pressInNextBox(
    QMessageBox::StandardButton button, std::function<void()> whileShown)
{
    Answer answer;
    answer.button = button;
    // A null `whileShown` leaves the action empty; wrapping it anyway would make the later check
    // pass and call an empty function.
    if (whileShown) {
        answer.action = [whileShown](QWidget *) { whileShown(); };
    }
    m_answers.append(answer);
}

void ModalAnswerer::enterInNextInputDialog(const QString &text)
{
    Answer answer;
    answer.text = text;
    m_answers.append(answer);
}

void ModalAnswerer::cancelNextInputDialog()
{
    Answer answer;
    answer.accept = false;
    m_answers.append(answer);
}

void ModalAnswerer::handleNextDialog(std::function<void(QWidget *)> action)
{
    Answer answer;
    answer.action = std::move(action);
    m_answers.append(answer);
}

int ModalAnswerer::unexpectedCount() const
{
    int count = 0;
    for (const SeenDialog &dialog : m_seen) {
        count += dialog.expected ? 0 : 1;
    }
    return count;
}

void ModalAnswerer::answerActiveModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        return;
    }
    SeenDialog seen;
    seen.title = modal->windowTitle();
    seen.expected = !m_answers.isEmpty();
    // Uses up one answer whatever the dialog's kind, so a mismatch is not kept for a later dialog.
    const Answer answer = seen.expected ? m_answers.takeFirst() : Answer();

    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
        // Logged before the action runs, so the action already finds this dialog in seen().
        m_seen.append(seen);
        if (answer.action) {
            answer.action(box);
        }
        // Null for NoButton, as in a default Answer, or for a button the box lacks; the box is
        // then rejected.
        QAbstractButton *button = box->button(answer.button);
        if (button) {
            button->click();
        } else {
            box->reject();
        }
    } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        seen.text = input->labelText();
        m_seen.append(seen);
        // A default Answer has `accept` true, so `expected` must be tested too; a set button means
        // the answer was queued for a message box.
        if (seen.expected && answer.accept && answer.button == QMessageBox::NoButton) {
            input->setTextValue(answer.text);
            input->accept();
        } else {
            input->reject();
        }
    } else {
        m_seen.append(seen);
        if (answer.action) {
            answer.action(modal);
        } else {
            modal->close();
        }
    }
}

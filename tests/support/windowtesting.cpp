/*
 * Activation is requested after the window is exposed; a timeout in either wait gives false.
 */
#include "support/windowtesting.h"

#include <QTest>
#include <QWidget>

namespace Qiv {
namespace Test {

bool showActive(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        return false;
    }
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace Test
} // namespace Qiv

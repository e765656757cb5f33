#ifndef MAINWINDOWTESTACCESS_H
#define MAINWINDOWTESTACCESS_H

#include "back-end/coreapp.h"
#include "front-end/mainwindow.h"

namespace Qiv {
namespace FE {

/// Reaches the window's facade, so tests can emit the signals the chat side relays.
class MainWindowTestAccess
{
public:
    static BE::CoreApp *coreApp(MainWindow *window) { return window->coreApp; }
};

} // namespace FE
} // namespace Qiv

#endif // MAINWINDOWTESTACCESS_H

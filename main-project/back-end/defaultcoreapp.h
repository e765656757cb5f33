#ifndef QIV_BE_DEFAULTCOREAPP_H
#define QIV_BE_DEFAULTCOREAPP_H

class QObject;

namespace Qiv {
namespace BE {

class CoreApp;

/// The back end as the program runs it, in the window and in the service alike:
/// answering through the AIML interpreter, with the default sanitizer.
CoreApp *makeDefaultCoreApp(QObject *parent = nullptr);

} // namespace BE
} // namespace Qiv

#endif // QIV_BE_DEFAULTCOREAPP_H

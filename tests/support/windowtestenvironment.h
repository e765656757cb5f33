#ifndef WINDOWTESTENVIRONMENT_H
#define WINDOWTESTENVIRONMENT_H

#include "support/modalanswerer.h"
#include "support/temporarysettings.h"
#include "support/temporaryworkingdirectory.h"

namespace Qiv {
namespace Test {

/// What one test of the main window starts from, made fresh for each test function:
/// empty settings, an empty working directory, and an answerer for the modal boxes.
/// Destroy the window first.
struct WindowTestEnvironment
{
    bool isValid() const { return settings.isValid() && workDir.isValid(); }

    TemporarySettings settings;
    TemporaryWorkingDirectory workDir;
    ModalAnswerer answerer;
};

} // namespace Test
} // namespace Qiv

#endif // WINDOWTESTENVIRONMENT_H

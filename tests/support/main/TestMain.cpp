// The main of the suites that do not use the web engine.
#include "support/ProcessState.h"
#include "support/TestMain.h"

#include "popup/modPopup.h"

int main(int argc, char** argv)
{
    return test_support::RunTestMain(argc, argv, nullptr, [] {
        // The popup list is read at its first use: a test's list must not be the
        // next test's.
        test_support::addStateReset([] { UnloadPopupURLs(); });
    });
}

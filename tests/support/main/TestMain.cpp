// The main of the suites that do not use the web engine.
#include "support/TestMain.h"

int main(int argc, char** argv)
{
    return test_support::RunTestMain(argc, argv, nullptr);
}

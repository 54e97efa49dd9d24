#include "CTestHook.h"
#include "ProgramMain.h"

// varnolet-testhook: the program as it ships, with the end-to-end tests' hook handed in.
int main(int argc, char** argv) {
    return ProgramMain(argc, argv, [](const CVarnoletApp& app) -> std::unique_ptr<QObject> {
        return CTestHook::FromEnvironment(app);
    });
}

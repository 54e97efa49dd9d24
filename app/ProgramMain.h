#pragma once

#include <functional>
#include <memory>

class CVarnoletApp;
class QObject;

// What a build of the program for its tests adds to it: called with the application object once
// it is made, before it starts; what it returns watches the program until the program ends. The
// program itself has none: only the end-to-end tests' own executable hands one in.
using AppWatcher = std::function<std::unique_ptr<QObject>(const CVarnoletApp& app)>;

// The whole program, from the command line to its exit status.
int ProgramMain(int argc, char** argv, const AppWatcher& watcher = {});

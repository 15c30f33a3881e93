#pragma once
// The program as main() runs it: the process set up for the application, the Qt
// application with its names and look, and the application with its windows shown.
//
// A write that the system refuses must end in a sentence, never in the end of the
// process: the file-size limit's signal (SIGXFSZ), whose default ends the process, is
// ignored, so that such a write fails with "File too large" like any other refusal.

#include <memory>

class QApplication;

namespace brindmoor {

class BrindmoorApp;

class Program {
public:
    // argc and argv as main() got them; they must outlive the program.
    Program(int& argc, char** argv);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    BrindmoorApp& app() { return *app_; }
    // Runs the event loop until the application quits; its exit code.
    int exec();

private:
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<BrindmoorApp> app_;
};

}  // namespace brindmoor

#pragma once
// Where the program's modal message boxes go. The window layer installs the Qt boxes; tests install a
// scripted sink that records every box and answers as the test says.

#include <string>

namespace vw {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Warning(const std::string& title, const std::string& text) = 0;
    // True for Yes.
    virtual bool Question(const std::string& title, const std::string& text) = 0;
};

// Null uninstalls: boxes are then not shown and questions are answered No.
void InstallMessageSink(MessageSink* sink);
MessageSink* InstalledMessageSink();

} // namespace vw

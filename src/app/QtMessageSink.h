#pragma once
// The program's message boxes on Qt, with the platform look: a warning icon and OK; a question icon and Yes
// and No with Yes the default. Each box is modal to the window the user is working in.

#include <string>

#include "support/Messages.h"

namespace vw {

class QtMessageSink : public MessageSink {
public:
    void Warning(const std::string& title, const std::string& text) override;
    bool Question(const std::string& title, const std::string& text) override;
};

// The standard error box that ends an action the registry or INI layer refused: an error icon, the
// application's name as title and the error's message.
void ShowStandardErrorBox(const std::string& message);

} // namespace vw

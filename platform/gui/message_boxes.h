// Message boxes of the plug-ins as real message boxes.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace gui {

// Shows the box and answers as the host's message box does (OK 1, Yes 6, No 7).
int32_t AskPerson(int32_t style, const std::string& text, QWidget* parent);

}  // namespace gui

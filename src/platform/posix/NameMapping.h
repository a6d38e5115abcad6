#pragma once
// Native file names may hold characters that a Windows-form name cannot (\ : * ? " < > | and control
// characters) and bytes that are not UTF-8. They are mapped reversibly into the Unicode private use area, as
// Cygwin and Wine do: a character c becomes U+F000 + c, an invalid byte b becomes U+F100 + b.

#include <string>
#include <string_view>

namespace vw::platform {

// One native name (no '/') in Windows form.
std::string WindowsNameOf(std::string_view nativeName);
// One Windows-form name back in native form.
std::string NativeNameOf(std::string_view windowsName);

} // namespace vw::platform

#include "backup/DiskRunStamp.h"

#include <chrono>
#include <iomanip>
#include <sstream>

namespace vw {

namespace {

std::string LocaleName(const std::tm& when, const std::locale& names, const char* format) {
    std::ostringstream text;
    text.imbue(names);
    text << std::put_time(&when, format);
    return text.str();
}

} // namespace

std::string FormatRunStamp(const std::tm& when, const std::locale& names) {
    // The am/pm marker and the separators are fixed: a locale's own marker would change the stamp's form.
    const int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
    std::ostringstream stamp;
    stamp << LocaleName(when, names, "%A") << ", " << LocaleName(when, names, "%B") << ' ' << when.tm_mday << ", "
          << std::setw(4) << std::setfill('0') << when.tm_year + 1900 << " at " << hour12 << ':' << std::setw(2)
          << when.tm_min << ':' << std::setw(2) << when.tm_sec << (when.tm_hour < 12 ? " am" : " pm");
    return stamp.str();
}

std::string RunStampNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // The program has one thread, so the shared buffer of std::localtime is safe here.
    return FormatRunStamp(*std::localtime(&now), std::locale());
}

} // namespace vw

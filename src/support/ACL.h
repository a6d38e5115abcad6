#pragma once
// Who runs the program and on what, and the access record kept beside the program file.

#include <string>

#include "platform/Platform.h"

namespace vw {

extern std::string ComputerName;
extern bool IsWindowsNT;
extern std::string UserName;
extern bool IsAdministrator;
extern std::string AccessFileName;
extern std::string AccessFolder;

void InitAcl();
void ClearAcl();

std::string GetAccessFileName(const std::string& programPath);
std::string GetAccessFolder(const std::string& path);

bool OpenToAllUsers(const std::string& path, platform::AccessLevel level);
// Raises platform::IniWriteError when the record cannot be written.
bool WriteAccessRecord(bool completed, const std::string& message);
bool RecordAccessSetup();
bool RecordAccessFailure(const std::string& message);
bool IsAccessFolder(const std::string& path);
bool AccessSetupDone();
bool NeedsAccessSetup();
bool RunAccessSetup(const std::string& fileName);

} // namespace vw

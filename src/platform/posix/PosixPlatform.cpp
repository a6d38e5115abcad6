/*
 * Builds the default configuration from XDG environment variables and the home folder, creates the
 * platform object, and defines the members that belong to no other topic. Drive, archive and
 * registry members are each built from the configuration in the constructor.
 */
#include "platform/posix/PosixPlatform.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/IniFile.h"
#include "platform/posix/PosixPlatformImpl.h"
#include "platform/posix/UserAccount.h"

namespace vw::platform {

namespace {

// An XDG base folder from the environment, when it is set to an absolute path as the standard requires.
std::string XdgFolder(const char* variable, const std::string& fallbackBelowHome) {
    // A relative or unset value falls back below HomeFolder().
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    return HomeFolder() + "/" + fallbackBelowHome;
}

} // namespace

// The fallback folder carries the uid so users sharing /tmp get separate guard folders.
std::string DefaultGuardFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/vaultwick";
    return "/tmp/vaultwick-" + std::to_string(::getuid());
}

PosixConfig DefaultPosixConfig() {
    PosixConfig config;
    const std::string configFolder = XdgFolder("XDG_CONFIG_HOME", ".config") + "/vaultwick";
    config.driveTableFile = configFolder + "/drives";
    config.registryFile = configFolder + "/registry";
    config.archiveStoreFile = XdgFolder("XDG_DATA_HOME", ".local/share") + "/vaultwick/archive.sqlite";
    config.machineFolder = "/var/lib/pellmoor";
    config.guardFolder = DefaultGuardFolder();
    return config;
}

std::unique_ptr<Platform> MakePosixPlatform(const PosixConfig& config) {
    return std::make_unique<PosixPlatform>(config);
}

// Members are initialised in declaration order (config, drives, archive, registry), which matches
// this list.
PosixPlatform::PosixPlatform(const PosixConfig& config)
    : m_config(config), m_drives(config), m_archive(config.archiveStoreFile), m_registry(config.registryFile) {}

Registry& PosixPlatform::UserRegistry() {
    return m_registry;
}

std::unique_ptr<IniFile> PosixPlatform::OpenIniFile(const std::string& windowsPath) {
    // The INI name is whatever follows the last backslash, slash or colon: "C:win.ini" gives
    // "win.ini". The full path is converted to native form.
    const auto nameStart = windowsPath.find_last_of("\\/:");
    const std::string name = nameStart == std::string::npos ? windowsPath : windowsPath.substr(nameStart + 1);
    return std::make_unique<IniFile>(ToNativePath(windowsPath), name);
}

} // namespace vw::platform

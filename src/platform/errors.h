// Errors the platform raises. Each message names the file, key or value and,
// where the system gave one, its reason.
#pragma once

#include <stdexcept>
#include <string>

namespace olvex::platform {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened for reading:
// Cannot open file "<path>". <reason>
class FileOpenError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// A file could not be written (created, filled or put in place):
// Cannot create file "<path>". <reason>
class FileCreateError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// An INI write failed: Unable to write to <path>. <reason>
class IniFileError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// A registry key could not be created or a value not written:
// Failed to create key <key>. <reason> / Failed to set data for '<value>'. <reason>
class RegistryError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

} // namespace olvex::platform

#pragma once

namespace kiv::sys {

// What platform the program runs on. Only the Windows families have names
// here, so on this platform every flag is false and the type is
// OSType_NOT_VALID. Read-only after creation; any thread may read it.
class OsInfo {
public:
  enum OSType : int {
    OSType_NOT_VALID = -1,
    OSType_WIN_95 = 0,
    OSType_WIN_98 = 1,
    OSType_WIN_ME = 2,
    OSType_WIN_NT_3 = 3,
    OSType_WIN_NT_4 = 4,
    OSType_WIN_2000 = 5,
    OSType_WIN_XP = 6,
    OSType_WIN_SERVER_2003 = 7,
    OSType_WIN_VISTA = 8, // and every later version
  };

  // The process's one instance, made on first use.
  static OsInfo &use_instance();

  virtual ~OsInfo() = default;
  OsInfo(const OsInfo &) = delete;
  OsInfo &operator=(const OsInfo &) = delete;

  bool is_platform_win9x() const { return _platform_win9x_flag; }
  bool is_platform_winnt() const { return _platform_winnt_flag; }
  bool is_platform_macos_classic() const { return _platform_macos_classic_flag; }
  bool is_platform_macos_x() const { return _platform_macos_x_flag; }
  OSType get_os_type() const { return _os_type; }

private:
  OsInfo() = default;

  bool _platform_win9x_flag = false;
  bool _platform_winnt_flag = false;
  bool _platform_macos_classic_flag = false;
  bool _platform_macos_x_flag = false;
  OSType _os_type = OSType_NOT_VALID;
};

} // namespace kiv::sys

// While it stands, the system's registered applications (a browser
// installed on the machine) are out of sight of the desktop's database: a
// link the program opens reaches the stand-in xdg-open on PATH. Only for a
// test process that starts no GTK program itself, which needs the system's
// data folders.
#pragma once

#include "tests/support/environment_change.h"
#include "tests/support/temp_dir.h"

class NoRegisteredApplications {
 private:
  TempDir m_empty;
  EnvironmentChange m_dataDirs{"XDG_DATA_DIRS", m_empty.path().c_str()};
  EnvironmentChange m_configDirs{"XDG_CONFIG_DIRS", m_empty.path().c_str()};
};

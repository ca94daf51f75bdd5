// The editor's own wording is written in UTF-8 literals; Qt takes it as a QString.
#pragma once

#include <QString>

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

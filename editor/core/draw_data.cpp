#include "editor/core/draw_data.h"

std::string SDrawData::Serialize() const { return std::string(); }
int SDrawData::Deserialize(const std::string&) { return 4; }

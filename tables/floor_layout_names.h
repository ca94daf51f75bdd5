// Names of the special floor layouts (大部屋 1 ... フロア四分割 20). The floor table and
// the monster-house table name layouts in their cells; the floor generator numbers its
// layouts the same way, so the one list lives here, below both.
#pragma once

#include <string>

// Layout number of a layout name; 0 for any other text.
int GetFloorLayoutNumber(const std::string& name);

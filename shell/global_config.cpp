/*
 * Passes the stored options through an archive in one fixed order, which is the record's layout: a
 * field moved or inserted here shifts every field after it.
 */
#include "shell/global_config.h"

void SGlobalConfig::Serialize(CSerialize& ar) {
  ar.Serialize(registrySlot);
  ar.Serialize(nextRunNumber);
  ar.Serialize(lastRunNumber);
  ar.Serialize(reservedSwitch);
  ar.Serialize(bgmWhenInactive);
  ar.Serialize(bgmOff);
  ar.Serialize(seOff);
  ar.Serialize(bgmVolume);
  ar.Serialize(seVolume);
  ar.Serialize(cpuSleepMs);
  ar.Serialize(releaseUnplayed);
  ar.Serialize(joypadEnabled);
  ar.Serialize(showPlayTime);
  ar.Serialize(checkVersion);
  ar.Serialize(setupDone);
  ar.Serialize(playRecordPerFloor);
  ar.Serialize(askReplaySave);
  ar.Serialize(knownVersion);
}

// The menu scene's states, each named once: which screen is up. A handler pushes the
// state of the screen it opens and pops back to the one below. The numbers are kept as
// they are (the tests and the logs of the driver name them), and the scene returns to its
// caller on state 0, 80 or anything outside 1..173. The menu kinds, which say what a
// caller asks the scene for, are in turn/menu_kinds.h: the turn engine asks for them too.
#pragma once

#include "turn/menu_kinds.h"

// ------------------------------------------------------------------ menu states

inline constexpr int kMenuStateNone = 0;  // no screen: the scene returns to its caller

// Dungeon command menu, its choice windows and the common questions.
inline constexpr int kMenuStateCommandMenu = 1;
inline constexpr int kMenuStateStairsMenu = 12;
inline constexpr int kMenuStateSpellCircleList = 13;
inline constexpr int kMenuStateAllyCommandQuestion = 20;
inline constexpr int kMenuStateRecordsMenu = 23;
inline constexpr int kMenuStateOthersMenu = 58;
inline constexpr int kMenuStateMessageHistory = 59;
inline constexpr int kMenuStateGiveUpQuestion = 66;
inline constexpr int kMenuStateYesNo = 69;  // a question of the turn engine, the camp or the title
inline constexpr int kMenuStateTwoLineChoice = 70;  // a box's or a shopkeeper's two choices
inline constexpr int kMenuStateRecruitQuestion = 71;
inline constexpr int kMenuStateAllyTalk = 72;
inline constexpr int kMenuStateEnd = 80;  // a handler's explicit end of the scene
inline constexpr int kMenuStateSkillMenu = 81;  // the command menu's skills: use one, or leave a pot or a form
inline constexpr int kMenuStateRetryMenu = 148;
inline constexpr int kMenuStateReplayFloorEntry = 172;

// Item lists and the item command window.
inline constexpr int kMenuStateBagList = 2;
inline constexpr int kMenuStatePotContents = 3;
inline constexpr int kMenuStateItemCommand = 4;
inline constexpr int kMenuStateItemDescription = 5;
inline constexpr int kMenuStateNameItemKind = 6;
inline constexpr int kMenuStateSecondItemChooser = 7;
inline constexpr int kMenuStateDiscardQuestion = 8;
inline constexpr int kMenuStateAbsorbQuestion = 9;
inline constexpr int kMenuStateItemMemo = 10;
inline constexpr int kMenuStateUnderfootList = 11;  // the thing underfoot with its commands
inline constexpr int kMenuStateSkillItemChooser = 45;
inline constexpr int kMenuStateCompositionBaseChooser = 46;
inline constexpr int kMenuStateCompositionMaterialChooser = 47;
inline constexpr int kMenuStateCompositionQuestion = 48;
inline constexpr int kMenuStateCompositionNotice = 49;
inline constexpr int kMenuStateSealedNotice = 68;
inline constexpr int kMenuStateAbilityRemovalChoice = 75;
inline constexpr int kMenuStateAbilityRemovalQuestion = 76;
inline constexpr int kMenuStateScrollCancelQuestion = 77;

// Party, skills and the records (information menus).
inline constexpr int kMenuStateCharacterPanel = 14;
inline constexpr int kMenuStatePartyList = 15;
inline constexpr int kMenuStatePartyMemberMenu = 16;
inline constexpr int kMenuStateTacticList = 17;
inline constexpr int kMenuStatePartyNotice = 18;
inline constexpr int kMenuStateStatusView = 19;
inline constexpr int kMenuStateAllAllyTactics = 21;
inline constexpr int kMenuStateAllyBasicTactics = 22;
inline constexpr int kMenuStateDictionaryCategories = 24;
inline constexpr int kMenuStateDictionaryList = 25;
inline constexpr int kMenuStateRunItemCategories = 26;
inline constexpr int kMenuStateRunItemList = 27;
inline constexpr int kMenuStateHistoryCategories = 28;
inline constexpr int kMenuStateHistoryList = 29;
inline constexpr int kMenuStateDictionarySoulStatus = 30;
inline constexpr int kMenuStateRunSoulStatus = 31;
inline constexpr int kMenuStateCompositionEntry = 32;
inline constexpr int kMenuStateMonsterDictionary = 33;
inline constexpr int kMenuStateMonsterEntry = 34;
inline constexpr int kMenuStateChangeKnownKinds = 35;  // the change scroll: identified kinds
inline constexpr int kMenuStateChangeAnyKind = 36;     // the change scroll: every kind
inline constexpr int kMenuStateRewriteQuestion = 37;
inline constexpr int kMenuStateSkillList = 38;
inline constexpr int kMenuStateSkillActions = 39;  // release, equip or describe the chosen skill
inline constexpr int kMenuStateSkillDetail = 40;
inline constexpr int kMenuStateAbilityList = 41;
inline constexpr int kMenuStateAbilityActions = 42;  // ... or forget the chosen ability
inline constexpr int kMenuStateAbilityDetail = 43;
inline constexpr int kMenuStateForgetAbilityQuestion = 44;
inline constexpr int kMenuStateItemListSortChoice = 50;
inline constexpr int kMenuStateMonsterSortChoice = 51;
inline constexpr int kMenuStateHistorySortChoice = 52;
inline constexpr int kMenuStateSpareSortChoice = 53;  // a fourth sort choice no menu opens
inline constexpr int kMenuStateAdviceList = 54;
inline constexpr int kMenuStateAdvicePage = 55;
inline constexpr int kMenuStateLearnedSkills = 56;
inline constexpr int kMenuStateLearnedSkillDetail = 57;
inline constexpr int kMenuStateGrowthChoice = 78;
inline constexpr int kMenuStateTriggerWindow = 79;
// Two notices and two catalogue lists no menu opens; they keep the keys of their kind.
inline constexpr int kMenuStateSpareNotice = 112;
inline constexpr int kMenuStateSpareNotice2 = 117;
inline constexpr int kMenuStateSpareCatalogueList = 99;
inline constexpr int kMenuStateSpareCatalogueList2 = 100;

// Town: sales, boxes, the storage keeper and the residents' counters.
inline constexpr int kMenuStateShopSellList = 73;
inline constexpr int kMenuStateShopSaleQuestion = 74;
inline constexpr int kMenuStateBoxPutList = 82;
inline constexpr int kMenuStateBoxTakeList = 83;
inline constexpr int kMenuStateKeeperMenu = 84;
inline constexpr int kMenuStateDepositList = 85;
inline constexpr int kMenuStateDepositPotQuestion = 86;
inline constexpr int kMenuStateWithdrawCategories = 87;
inline constexpr int kMenuStateWithdrawList = 88;
inline constexpr int kMenuStateKeeperBagSellList = 89;
inline constexpr int kMenuStateKeeperStorageSellCategories = 90;
inline constexpr int kMenuStateKeeperStorageSellList = 91;
inline constexpr int kMenuStateKeeperStorageSaleQuestion = 92;
inline constexpr int kMenuStateKeeperBagSaleQuestion = 93;
inline constexpr int kMenuStateDepositGold = 94;
inline constexpr int kMenuStateWithdrawGold = 95;
inline constexpr int kMenuStateRegisterEquipmentList = 96;
inline constexpr int kMenuStateRegisterSoulPotList = 97;
inline constexpr int kMenuStateUnregisterList = 98;
inline constexpr int kMenuStateResidentMenu = 120;
inline constexpr int kMenuStateResidentOrderList = 121;
inline constexpr int kMenuStateResidentOrderQuestion = 122;
inline constexpr int kMenuStateResidentSellList = 123;
inline constexpr int kMenuStateResidentSaleQuestion = 124;
inline constexpr int kMenuStateResidentTalkTopics = 125;
inline constexpr int kMenuStateSecondResidentMenu = 126;
inline constexpr int kMenuStateSecondResidentOrderList = 127;  // also the keeper's orders
inline constexpr int kMenuStateSecondResidentOrderQuestion = 128;
inline constexpr int kMenuStateSecondResidentSellList = 129;
inline constexpr int kMenuStateSecondResidentSaleQuestion = 130;
inline constexpr int kMenuStateSecondResidentTalkTopics = 131;

// Camp: the camp menu, dungeon choice and entry, training, settings, saving.
inline constexpr int kMenuStateSpare60 = 60;  // four states no menu opens; no keys act
inline constexpr int kMenuStateSpare61 = 61;
inline constexpr int kMenuStateSpare62 = 62;
inline constexpr int kMenuStateAutoTurnSetting = 63;
inline constexpr int kMenuStateTriggerModeSetting = 64;
inline constexpr int kMenuStateSpare65 = 65;
inline constexpr int kMenuStateCancelOnly = 67;  // no menu opens it; only cancel leaves
inline constexpr int kMenuStateCampMenu = 101;
inline constexpr int kMenuStateDungeonList = 102;
inline constexpr int kMenuStateDungeonEntryMenu = 103;
inline constexpr int kMenuStateDungeonDescription = 104;
inline constexpr int kMenuStateChallengeRecords = 105;
inline constexpr int kMenuStateAllySelection = 106;
inline constexpr int kMenuStatePlayerSelection = 107;
inline constexpr int kMenuStateDungeonEntryQuestion = 108;
inline constexpr int kMenuStateDungeonEntryNotice = 109;
inline constexpr int kMenuStateTrainingMenu = 110;
inline constexpr int kMenuStateTrainingFloorEntry = 111;
inline constexpr int kMenuStateTrainingDungeonChoice = 113;
inline constexpr int kMenuStatePasswordEntry = 114;
inline constexpr int kMenuStateWrongPasswordNotice = 115;
inline constexpr int kMenuStatePasswordList = 116;
inline constexpr int kMenuStatePasswordFileNotice = 118;
inline constexpr int kMenuStateTrainingEntryQuestion = 119;
inline constexpr int kMenuStateCompanionChoice = 132;
inline constexpr int kMenuStateSaveQuestion = 133;
inline constexpr int kMenuStateSaveAndQuitQuestion = 134;
inline constexpr int kMenuStateSavedNotice = 135;
inline constexpr int kMenuStateSavedAndQuitNotice = 136;
inline constexpr int kMenuStateDifficultyChoice = 137;
inline constexpr int kMenuStateDifficultyNotice = 138;

// Rankings, records and the result of a run.
inline constexpr int kMenuStateRankingFiles = 139;
inline constexpr int kMenuStateRankingList = 140;
inline constexpr int kMenuStateRankingRecord = 141;
inline constexpr int kMenuStateRunResult = 142;
inline constexpr int kMenuStateKeepReplayQuestion = 144;
inline constexpr int kMenuStateReplayKeptNotice = 145;
inline constexpr int kMenuStateProtectEntryQuestion = 146;
inline constexpr int kMenuStateDeleteEntryQuestion = 147;
inline constexpr int kMenuStateReplayScore = 173;

// Title menu and save data.
inline constexpr int kMenuStateTitleMenu = 149;
inline constexpr int kMenuStateLoadList = 150;
inline constexpr int kMenuStateContinueOrGiveUp = 151;
inline constexpr int kMenuStateGiveUpRunQuestion = 152;
inline constexpr int kMenuStateRenameList = 153;
inline constexpr int kMenuStateRenameEntry = 154;
inline constexpr int kMenuStateCopyList = 155;
inline constexpr int kMenuStateCopiedNotice = 156;
inline constexpr int kMenuStateDeleteList = 157;
inline constexpr int kMenuStateDeleteQuestion = 158;
inline constexpr int kMenuStateDeletedNotice = 159;
inline constexpr int kMenuStateNewDataDifficulty = 160;
inline constexpr int kMenuStateNameNotice = 161;
inline constexpr int kMenuStatePlayerNameEntry = 162;
inline constexpr int kMenuStateReplayMenu = 163;
inline constexpr int kMenuStateReplaySaveList = 164;
inline constexpr int kMenuStateReplayFileList = 165;
inline constexpr int kMenuStateReplayPackageList = 166;
inline constexpr int kMenuStateReplayMadeNotice = 167;
inline constexpr int kMenuStatePendingReplayList = 168;
inline constexpr int kMenuStatePendingReplayKeptNotice = 169;
inline constexpr int kMenuStateEditSlotList = 170;
inline constexpr int kMenuStateEditSaveList = 171;

inline constexpr int kMenuStateLast = 173;  // the highest state a handler owns

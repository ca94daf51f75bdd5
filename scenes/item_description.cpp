// The item description window of the menu scene: the name with its icon, the true kind
// name, the numbers of weapons, shields, arrows and pens, the line that says what the
// category does, the kind's own text, and for weapons and shields the page of their
// abilities. The trap or spell circle under the heroine is described the same way. Wet
// and frozen items that cannot be used get a fixed explanation instead.
#include <cstdio>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/condition_setters.h"
#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "platform/sjis.h"
#include "scenes/item_list_rules.h"
#include "scenes/scene_menu.h"
#include "shell/error_log.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

namespace {

namespace cat = item_category;
// The one stone kind that ShowItemDescription leaves without the sentence about use on swords and
// shields, even if an ability table lists it.
constexpr uint16_t kPlainStone = 261;
// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, because an empty one matches at every
// position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The condition durations the kinds' texts name, from the dungeon's base table.
SConditionDurations DurationsOf(const SGameResource& game) {
  // Both tables are filled by the same routine: slots below kFirstBeneficialSlot come from the
  // harmful row, and the rest from the beneficial row counted from 0 again. A slot beyond the end
  // of its row gets 0.
  SConditionDurations d;
  const auto fill = [](std::array<uint32_t, SConditionDurations::kCount>& out,
                       const SDungeonBaseData::SConditionDurations& rows) {
    for (int slot = 0; slot < SConditionDurations::kCount; ++slot) {
      uint32_t v = 0;
      if (slot >= kFirstBeneficialSlot) {
        const size_t i = static_cast<size_t>(slot - kFirstBeneficialSlot);
        if (i < rows.beneficial.size()) v = rows.beneficial[i];
      } else if (static_cast<size_t>(slot) < rows.harmful.size()) {
        v = rows.harmful[static_cast<size_t>(slot)];
      }
      out[static_cast<size_t>(slot)] = v;
    }
  };
  fill(d.party, game.baseData.partyConditions);
  fill(d.monster, game.baseData.monsterConditions);
  return d;
}

// Returns the unconverted literal, which the caller passes through SJ. Null means the category has
// no such line, as with food, and the caller then adds nothing. Each line ends with a break
// because the kind's own text follows directly.
const char* CategoryLine(int category) {
  switch (category) {
    case item_category::kWeapon: return "【装備すると攻撃力が上がる】\n";
    case item_category::kShield: return "【装備すると防御力が上がる】\n";
    case item_category::kArrow: return "【撃つと離れた敵に攻撃できる】\n";
    case item_category::kPotion: return "【飲むと自分に特別な効果が起こる\n　投げてぶつけても効果を発揮する】\n";
    case item_category::kScroll: return "【読むと特別な効果が起こる】\n";
    case item_category::kStaff: return "【振ると前方に魔法球が飛ぶ】\n";
    case item_category::kPen: return "【床に魔法陣を描くと特別な効果が起こる】\n";
    case item_category::kStone: return "【投げると爆発し周囲にダメージを与える\n　装備に使うと能力が付く】\n";
    case item_category::kPot: return "【アイテムを入れると特別な効果が起こる】\n";
    case item_category::kCharm: return "【身に付けると特別な効果を発揮する\n　効果が発動すると壊れることがある】\n";
    case item_category::kHeart: return "【使うとモンスターに変身できる】\n";
    case item_category::kMedal: return "【投げると離れた敵に攻撃できる】\n";
    case item_category::kTrap: return "【踏むと作動する】\n";
    case item_category::kCircle: return "【ダンジョンにいる者に特殊な効果が起こる】\n";
    default: return nullptr;
  }
}

// The counterpart of CategoryLine for kinds not yet identified: it tells how to use the item but
// not what it does. Null, as for weapons, leaves only the sentence that the effect is unknown.
const char* UnknownUseLine(int category) {
  switch (category) {
    case item_category::kPotion: return "飲むと特別な効果を発揮する。\n";
    case item_category::kScroll: return "読むと特別な効果を発揮する。\n";
    case item_category::kStaff: return "振ると魔法球が飛び\n当たると特別な効果を与える。\n";
    case item_category::kPen: return "足元に魔法陣を描くと、特別な効果を発揮する。\n";
    case item_category::kStone: return "投げると爆発する。\n武器や盾に使用すると、特別な効果を発揮する。\n";
    case item_category::kPot: return "中にアイテムを入れると、特別な効果を発揮する。\n";
    case item_category::kCharm: return "身に付けると、特別な効果を発揮する。\n";
    default: return nullptr;
  }
}

// The fixed text of a wet or frozen item that cannot be used; null for any other.
const char* SpoiltText(const SItem& r) {
  // Frozen is tested before wet, so an item with both flags gets the frozen text. Pens and potions
  // have no wet text; when merely wet they return null and are described like any other item.
  const bool frozen = r.Has(item_flag::kFrozen), wet = r.Has(item_flag::kWet);
  switch (r.category) {
    case cat::kScroll:
      if (frozen) return "凍ってしまった巻物。\nどんな効果かわからず、読むこともできない。\n持ったまま次のフロアへ移動すると溶ける。";
      if (wet)
        return "ぬれてしまった巻物。\nどんな効果かわからず、読むこともできない。\n持ったまま次のフロアへ移動すると\n乾いて再び読めるようになる。";
      return nullptr;
    case cat::kFood:
      if (frozen)
        return "凍ってしまったおにぎり。\n硬くて食べることができない。\n持ったまま次のフロアへ移動すると溶けるが\nデロデロになってしまう。";
      if (wet)
        return "ぬれてデロデロになってしまったおにぎり。\n食べると少しだけお腹がふくれる。\n持ったまま次のフロアへ移動すると\n本格的に痛んでしまう。";
      return nullptr;
    case cat::kPen:
      if (frozen)
        return "インクが凍ってしまったペン。\nどんな効果かわからず、使うこともできない。\n持ったまま次のフロアへ移動すると\n溶けて再び使えるようになる。";
      return nullptr;
    case cat::kPotion:
      if (frozen)
        return "凍ってしまった水薬。\nどんな効果かわからず、飲むこともできない。\n持ったまま次のフロアへ移動すると\n溶けて再び飲めるようになる。";
      return nullptr;
    default:
      return nullptr;
  }
}

// A weapon's or shield's numbers: its base value, its strengthening level and chance,
// and the ability capacity it uses (of its own slots for a real item; of its kind's cost
// for a kind described from the dictionary).
std::string EquipmentNumbers(SGameResource& game, const SItem& r, int kind, const SItemDef& def,
                             bool realItem, const CAbilityControl* abilities, int chance) {
  const int category = r.category;
  int used = 0;
  std::string capacity;
  char colour = 'g';
  // A real item is measured against its own slots. With a cost of 7 and 5 slots the line ends in
  // "7/5" and the over-limit mark, and the colour code changes from g to p; a cost equal to the
  // slots is still within the limit. The slot count is read as a signed byte, as ItemColorCode
  // does.
  if (realItem) {
    used = itemlist::ItemAbilityCost(game, r);
    const int slots = static_cast<int8_t>(r.slotCount);
    capacity = "/" + std::to_string(slots);
    if (slots < used) {
      capacity += SJ("   !限界突破!");
      colour = 'p';
    }
  } else {
    // A kind without an item record has no slots to compare with, so the number is the
    // definition's power and no "/slots" part follows. The cost of its own ability is added only
    // when the table lists the kind and the cost is not the 0xFFFF marker.
    used = def.power;
    const int table = category == cat::kWeapon ? CAbilityControl::kWeaponTable : CAbilityControl::kShieldTable;
    if (abilities != nullptr && abilities->HasAbility(table, static_cast<uint16_t>(kind))) {
      const uint16_t cost = static_cast<uint16_t>(abilities->GetAbility(table, static_cast<uint16_t>(kind)).cost);
      if (cost != 0xFFFF) capacity = SJ("  能力の器消費数: ") + std::to_string(cost);
    }
  }
  // Only the numbers go through this fixed buffer; the capacity part, which may carry the long
  // over-limit mark, is appended to the string afterwards.
  char line[128];
  const std::string what = SJ(category == cat::kWeapon ? "攻撃力" : "防御力");
  // The chance is named short in its bracket beside the threshold, so that the line
  // fits the window with three-digit numbers.
  if (chance < 100)
    FormatText128(line, SJ("#y基本%s:%3d  強化水準:%3d [確率:%3d%%]\n#%c器:%3d").c_str(), what.c_str(),
                  static_cast<int>(def.base), static_cast<int>(def.max), chance, colour, used);
  else
    FormatText128(line, SJ("#y基本%s:%3d  強化水準:%3d\n#%c器:%3d").c_str(), what.c_str(),
                  static_cast<int>(def.base), static_cast<int>(def.max), colour, used);
  return std::string(line) + capacity + "\n";
}

}  // namespace

// First finds what to describe, as a kind, a thing underfoot or an item record, and brings all
// three to one SItem. From that it builds the body text for the current page, opens the body
// window with its ability row and page boxes, and then opens the title window over it. With
// drawNow each window is drawn as soon as it is complete; otherwise all are redrawn once at the
// end.
void CMenuItemList::ShowItemDescription(bool drawNow) {
  CItemControl& items = ItemsOf(game_);
  const CAbilityControl* abilities = CharactersOf(game_).GetAbilities();
  CSelectWindow& select = SelectWindowOf(game_);
  // Cleared first because only real weapons and shields set it below; everything else shows no
  // page boxes.
  shared_.descriptionPageCount = 0;

  // 1. The thing described.
  SItem scratch;
  // Stays null when no stored item exists; the scratch record is then filled from the kind, so the
  // code after it handles just one form.
  const SItem* record = nullptr;
  bool realItem = false;
  int kind = 0;
  uint16_t link = kNoId;
  bool known = true;
  std::string text;
  bool skipBody = false;
  // In these two states describedItem holds a kind number, not an item index. The page goes back
  // to 0 because the ability pages belong to real items.
  if (menu_.GetState() == kMenuStateDictionarySoulStatus || menu_.GetState() == kMenuStateRunSoulStatus) {
    kind = shared_.describedItem;
    link = shared_.describedLink;
    shared_.descriptionPage = 0;
  } else if (shared_.describedItem == kNoId) {
    // No described item means the thing under the heroine. If that is neither a trap nor a circle,
    // the method returns without opening a window.
    const int under = GetUnderfootKind();
    if (under != cat::kTrap && under != cat::kCircle) return;
    const ICharacter& heroine = game_.GetPlayer();
    const SMapCell& cell = game_.map->GetCell(heroine.GetX(), heroine.GetY());
    // A warp cell always stands for the warp trap kind; for other objects the cell's value is the
    // kind itself.
    kind = cell.object == IMapControl::kObjectWarp ? item_kind::kWarpTrap : cell.objectValue;
    // An unidentified circle shows its range but not its name or effect in the body, so the normal
    // body is skipped.
    if (cell.object == IMapControl::kObjectCircle && !items.IsKindIdentified(kind)) {
      text = SJ("識別されていないので効果はわからない。\n") + SJ("#y効果範囲：") +
             GetSpellRangeName(items.GetItemDef(kind).power) + "\n";
      skipBody = true;
    }
  } else {
    record = &items.Get(shared_.describedItem);
    realItem = true;
    kind = record->kind;
    link = record->monsterKind;
    known = items.IsKindNameShown(*record);
    // The spoilt text replaces the whole body, so neither the kind name nor the effect shows
    // through it. The title is still built below.
    if (const char* spoilt = SpoiltText(*record)) {
      text = SJ(spoilt);
      skipBody = true;
    }
  }
  if (record == nullptr) {
    // InitKind has to come first, as the flag and the linked monster kind are set on top of what
    // it fills in. The link is copied only when there is one.
    scratch.InitKind(static_cast<uint16_t>(kind), items.GetItemDef(kind));
    scratch.flags |= item_flag::kIdentified;
    if (link != kNoId) scratch.monsterKind = link;
    record = &scratch;
  }
  const SItem& r = *record;
  const int category = r.category;
  const bool equipment = category == cat::kWeapon || category == cat::kShield;

  // 2. The body.
  if (!skipBody) {
    // A chance of 100 or more is not mentioned anywhere in the body.
    const int chance = r.GetStrengthenChance();
    const std::string chanceLine = SJ("#r強化確率：") + ToFullWidthNumber(chance) + SJ("％\n");
    if (known) {
      if (category != cat::kMoney) {
        std::string name = items.KindName(kind);
        // What lies on the floor is the circle and not the pen, so the word for pen in the kind
        // name is exchanged.
        if (category == cat::kCircle) name = ReplaceAll(name, SJ("ぺん"), SJ("まほうじん"));
        text += "[" + name + "]\n";
      }
      // The two blank lines leave room for the ability row that is added once the window exists.
      // Page 2 throws them away together with the name, which is why its row is placed at 48
      // instead of 66.
      if (equipment) text += " \n \n";
      if (equipment && shared_.descriptionPage == 2) {
        text.clear();
        // Slots are numbered from 1 for GetItemSlotText but stored from 0. Empty slots are
        // skipped, not treated as the end of the list.
        for (int slot = 1; slot <= 10 && abilities != nullptr; ++slot) {
          if (r.slots[static_cast<size_t>(slot - 1)] == kNoId) continue;
          text += abilities->GetItemSlotText(::AbilitiesOf(r), slot, true) + "\n";
        }
        // A single space keeps the window text from being empty when no slot gave a line.
        if (text.empty()) text = " ";
      } else if (equipment && shared_.descriptionPage == 1) {
        text += menu_.Info().GetItemSlotLine(r);
      } else {
        const SItemDef& def = items.GetItemDef(kind);
        if (equipment) {
          text += EquipmentNumbers(game_, r, kind, def, realItem, abilities, chance);
        } else if (category == cat::kArrow) {
          text += SJ("#y攻撃力:") + ToFullWidthNumber(def.base) + "\n";
        } else if (category == cat::kPen || category == cat::kCircle) {
          text += SJ("#y効果範囲：") + GetSpellRangeName(def.power) + "\n";
        }
        // Weapons and shields are left out because EquipmentNumbers has already put the chance in
        // its bracket.
        if (!equipment && chance < 100) text += chanceLine;
        if (const char* line = CategoryLine(category)) text += SJ(line);
        if (const CItemDefinitions* defs = items.GetDefinitions()) text += defs->GetItemDescription(kind, DurationsOf(game_));
        // An entry in either table is enough, since a stone may give its ability to only one of
        // the two.
        if (category == cat::kStone && kind != kPlainStone && abilities != nullptr &&
            (abilities->HasAbility(CAbilityControl::kWeaponTable, static_cast<uint16_t>(kind)) ||
             abilities->HasAbility(CAbilityControl::kShieldTable, static_cast<uint16_t>(kind))))
          text += SJ("\n剣や盾に使用すると\n器を消費せず特殊な能力が付く。");
        if (category == cat::kMedal) text += SJ("\n集めると良いことがあるかも……。");
        if (category == cat::kCharm && kind != item_kind::kRevivalCharm)
          text += SJ("\n効果を発揮したときに壊れることがある。");
      }
    } else {
      // This also covers unidentified weapons and shields, whose numbers stay hidden, so the
      // chance gets a line of its own here.
      if (chance < 100) text += chanceLine;
      text += SJ("識別されていないので効果はわからない。\n");
      if (const char* line = UnknownUseLine(category)) text += SJ(line);
    }
  }

  // 4. The body window, with the page boxes of weapons and shields.
  select.CreateWindow(15, 40, true, text, 300, 10, -1, true);
  // Acts on the window just created, so it has to stay between this CreateWindow and the one for
  // the title.
  select.SetTopWindowIndent(equipment && shared_.descriptionPage == 2 ? 32 : 0);
  if (equipment) menu_.Info().AddItemAbilityRow(r, 23, shared_.descriptionPage == 2 ? 48 : 66, shared_.descriptionPage == 2);
  if (equipment && realItem) {
    const int table = category == cat::kWeapon ? CAbilityControl::kWeaponTable : CAbilityControl::kShieldTable;
    // The count is of pages beyond page 0. A filled first slot gives two, the slot line and the
    // ability texts; an empty one gives a single extra page if the kind has an ability of its own,
    // and otherwise none.
    if (r.slots[0] != kNoId) shared_.descriptionPageCount = 2;
    else if (abilities != nullptr && abilities->HasAbility(table, static_cast<uint16_t>(kind))) shared_.descriptionPageCount = 1;
  }
  DrawPageBoxes(315, 40, shared_.descriptionPage, shared_.descriptionPageCount);
  // Draws the body while it is still the top window; after the title is created, DrawTop would
  // reach the title instead.
  if (drawNow) select.DrawTop(game_, nullptr);

  // 7. The title.
  std::string title;
  // Circles have a name of their own and looked-up kinds show the plain kind name. A heart with a
  // linked monster is the exception: it goes through FormatItemRow like a real item, which
  // receives the record holding that monster kind.
  if (category == cat::kCircle) title = items.GetSpellCircleName(kind);
  else if ((menu_.GetState() == kMenuStateDictionarySoulStatus || menu_.GetState() == kMenuStateRunSoulStatus) &&
           !(category == cat::kHeart && link != kNoId))
    title = items.KindName(kind);
  else title = FormatItemRow(r, false, false);
  select.CreateWindow(60, 16, false, title, 200, -1, -1, true);
  select.SetTopWindowIndent(16);
  // The icons stand in one column of the sheet, 16 pixels per category from 128 down: category 3
  // takes the rows from 176 to 192.
  select.AddSprite(image::kIconSheet, 67, 23, {112, 128 + 16 * category, 128, 144 + 16 * category});
  if (drawNow) select.DrawTop(game_, nullptr);
  else menu_.RedrawWindows();
}

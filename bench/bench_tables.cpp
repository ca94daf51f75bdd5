// Loading a dungeon's header and base tables for one floor, as a floor change does: the
// text of the same dungeon is kept, so the cost is the reset, the preprocessor and the
// evaluation of every cell. The goal: under 1 ms for both tables. The cold load (files
// read and expanded, a base dungeon included) is measured beside it for reference.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/dungeon_base_data.h"
#include "tables/dungeon_header_data.h"
#include "tables/dungeon_table_host.h"
#include "tables/name_lookup.h"

namespace {

// Answers what the tables ask about the dungeon while they load. It refers to the benchmark's
// header instead of copying it, so the header must outlive the host. The base dungeon's name is
// whatever the header holds at the moment of the call, which is why the header is loaded before
// the base table.
class BenchHost : public IDungeonTableHost {
 public:
  explicit BenchHost(const SDungeonHeaderData& header) : header_(header) {}
  std::string GetDungeonName() const override { return "Bench"; }
  int GetFloor() const override { return floor; }
  int GetSubFloor() const override { return 1; }
  std::string GetBaseDungeonName() const override { return header_.baseDungeon; }
  bool IsBuiltinDungeon(const std::string&) const override { return false; }
  std::string GetReplayFolder() const override { return std::string(); }
  CErrorLog& GetErrorLog() override { return log_; }
  void ShowErrorBox(const std::string&) override {}
  // Public so that a benchmark can change floors between loads; the next load sees the new value
  // through GetFloor.
  int floor = 1;

 private:
  const SDungeonHeaderData& header_;
  CErrorLog log_;
};

// The few names the bench tables use; the game installs the real lookup.
class BenchNames : public INameLookup {
 public:
  uint16_t GetItemKindByName(const std::string&) const override { return 0xFFFF; }
  int GetItemCategoryNumber(const std::string& name) const override {
    if (name == SJ("武器")) return 1;
    if (name == SJ("盾")) return 2;
    return 0;
  }
  uint16_t FindMonsterIdByName(const std::string&) const override { return 0xFFFF; }
  uint16_t LookupAbilityId(const std::string&) const override { return 0xFFFF; }
  int GetCompanionCode(const std::string& name) const override {
    if (name == SJ("ヴェルミラ")) return 0;
    if (name == "voz") return 3;
    return 255;
  }
  uint32_t ParseMonsterAttribute(const std::string&) const override { return 0; }
  int ParseInitialSleep(const std::string&) const override { return -1; }
};

// Writes a table as the game reads it: CP932 with CR LF.
void WriteTable(const std::filesystem::path& path, const std::string& utf8) {
  std::filesystem::create_directories(path.parent_path());
  std::string cp932;
  sjis::FromUtf8(utf8, cp932);
  std::string crlf;
  // CR is added byte by byte after the conversion. The second byte of a CP932 character is 0x40 or
  // above, so it is never taken for a line feed.
  for (char c : cp932) {
    if (c == '\n') crlf += "\r\n";
    else crlf.push_back(c);
  }
  // Binary mode keeps the CR LF pairs as built. The stream is a temporary, so the file is flushed
  // and closed when the statement ends, before a load reads it.
  std::ofstream(path, std::ios::binary) << crlf;
}

// The last row must name the folder into which the fixture writes kBaseOfBase.
const char* kHeader =
    "// A dungeon of thirty floors\n"
    "説明\t三十階の塔\n説明\t二行目の説明\n難易度\t3\n持ち込み数\t5\n持ち込み金額\t1000\n"
    "持ち込み種類\t武器\t盾\nプレイヤー\tヴェルミラ\n仲間人数\t2\n仲間人数最小\t0\n"
    "強制仲間\t無し\n禁止仲間\tvoz\n基本ダンジョン\tBenchBase\n";

const char* kBaseOfBase =
    "初期ＨＰ\t25\n初期ちから\t8\nＨＰ成長\t3,7,2\n状態異常\t混乱=10\t睡眠=5\n";

// Rows that use floor change with it: 1000+floor*10 is 1010 on floor 1 and 1300 on floor 30. The
// start level multiplies levelstep by 0, so it stays 1.
const char* kBase =
    "define\tlevelstep\tfloor/10\n"
    "set\tlevelstep\tint(levelstep)+1\n"
    "開始フロア\t1\n初期レベル\t1+levelstep*0\n初期ＨＰ\tbase+5\n初期ちから\t10\n初期まもり\t0\n"
    "初期魔力\t100\n初期満腹度\t100\n初期所持金\t500*2\n経験値タイプ\t10\n仲間経験値タイプ\t8\n"
    "ＨＰ成長\t5,5,1\nレベルアップボーナス\t3\nレベル差で獲得経験値が変動\ton\n"
    "仲間の初期レベル\t1\nＨＰボーナス量\t5\nちからボーナス量\t1\nまもりボーナス量\t1\n"
    "満腹度ボーナス量\t20\n魔力ボーナス量\t100\n仲間のＨＰ成長量変化\tbase;+=floor/5\n"
    "仲間の攻撃力成長量変化\t*=1.5{lmax=99}\n仲間の防御力成長量変化\t+=1\n"
    "泥棒失敗しても生き残る\toff\n次のレベルまでの経験値の最大\t100000\n"
    "仲間が倒れると終了\toff\nモンスターのレベルアップ\t3\nターン制限\t0\n"
    "フロアのターン制限\t1000+floor*10\n時間制限\t1:30:00\nマップ背景が変化する間隔\t3\n"
    "目標階数\t10,20\t30\nモンスター出現ループ\t25,5,25,1\n識別状態\t武器\t50\n"
    "識別状態\t全て\t10,100\n状態異常\t混乱=15\t睡眠=10\t倍速=15\t変身=200\n"
    "敵状態異常\t混乱=20\t封印=255\n合成特技の魔力消費量\t50,150\n"
    "箱の大きさ\t-\t保存=10\t変化=5\t強化=3\n装備から吸収できる魔力倍率\t3.0\n"
    "憑依中の満腹度減少量\t0.02\n壺にヒビが入る確率\t1,8\n"
    "攻撃力計算式\tround(ちから*1.5+Lv*2)\nダメージ計算式\tattack*(1+Lv/100)-defense/2\n"
    "クリアメッセージ\tおめでとう\nクリアメッセージ\t塔を制覇した\n";

class TablesFixture {
 public:
  TablesFixture() {
    // The process number keeps two benchmark processes running at once out of each other's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("bench_tables_" + std::to_string(static_cast<long>(::getpid())));
    WriteTable(folder_ / "dungeon" / "Bench" / "header.txt", kHeader);
    WriteTable(folder_ / "dungeon" / "Bench" / "base.txt", kBase);
    WriteTable(folder_ / "dungeon" / "BenchBase" / "header.txt", "");
    WriteTable(folder_ / "dungeon" / "BenchBase" / "base.txt", kBaseOfBase);
    CFile::SetBaseFolder(folder_.string() + "/");
    previous_ = SetNameLookup(&names_);
  }
  ~TablesFixture() {
    // The earlier lookup goes back first: names_ is destroyed right after this body, and the
    // installed pointer would dangle.
    SetNameLookup(previous_);
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
  BenchNames names_;
  const INameLookup* previous_ = nullptr;
};

void BM_HeaderAndBaseForOneFloor(benchmark::State& state) {
  TablesFixture files;
  SDungeonHeaderData header;
  SDungeonBaseData base;
  BenchHost host(header);
  // This untimed load fills both objects, so the loop times only reloads into them.
  header.Load(host, "");
  base.Load(host, "");
  for (auto _ : state) {
    // The floors run 2, 3, up to 30, then 1 again (30 % 30 + 1), so no two loads in a row are for
    // the same floor.
    host.floor = host.floor % 30 + 1;
    const bool failed = header.Load(host, "") || base.Load(host, "");
    benchmark::DoNotOptimize(failed);
    benchmark::DoNotOptimize(base.floorTurnLimit);
  }
  // 30 is the 25 of kBaseOfBase plus the 5 of kBase's base+5. Neither depends on the floor, so the
  // check holds wherever the loop stopped.
  if (base.initialHp != 30 || header.difficulty != 3) state.SkipWithError("tables did not load");
  if (!host.GetErrorLog().IsFirstWrite()) state.SkipWithError("the bench tables logged errors");
}
BENCHMARK(BM_HeaderAndBaseForOneFloor)->Unit(benchmark::kMicrosecond);

void BM_HeaderAndBaseColdLoad(benchmark::State& state) {
  TablesFixture files;
  for (auto _ : state) {
    // New objects on each pass hold no text from the pass before; their construction and
    // destruction are timed too.
    SDungeonHeaderData header;
    SDungeonBaseData base;
    BenchHost host(header);
    const bool failed = header.Load(host, "") || base.Load(host, "");
    benchmark::DoNotOptimize(failed);
    benchmark::DoNotOptimize(base.floorTurnLimit);
  }
}
BENCHMARK(BM_HeaderAndBaseColdLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

// KVL.INI as the operator may write it: each text gives the backup setting or names the
// fault with the file, the line and the key, and a fault leaves the backup off.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/kvl_ini.h"
#include "support/fifo_in_place.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  std::optional<std::string> contents;   // nothing: no KVL.INI at all; "@" stands for the directory
  std::optional<std::string> backupDir;  // relative to the directory of KVL.INI
  std::vector<std::string> problems;
};

// The settings a KVL.INI of `contents` gives, written in `dir` and read back.
KvlIni ReadKvlIniText(const TempDir& dir, const std::string& contents) {
  WriteFileBytes(dir / "KVL.INI", contents);
  return ReadKvlIni(dir / "KVL.INI");
}

std::vector<std::string> ProblemTexts(const KvlIni& ini) {
  std::vector<std::string> texts;
  for (const IniProblem& problem : ini.problems) texts.push_back(problem.text());
  return texts;
}

std::string WithDirectory(std::string text, const fs::path& dir) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    text.replace(at, 1, dir.string());
  }
  return text;
}

TEST(KvlIni, GivesTheBackupSettingOrNamesTheFault) {
  const std::vector<Case> cases = {
      {"missing file", std::nullopt, std::nullopt, {}},
      {"empty file", "", std::nullopt, {}},
      {"good path", "[backup]\r\npath = usb\r\n", "usb", {}},
      {"absolute path", "[backup]\npath=@/usb\n", "usb", {}},
      {"names in any case, comments between", "; the copy\n[Backup]\n# on the stick\nPATH = usb\n", "usb", {}},
      {"an unknown section is named and leaves the others on",
       "[later]\nanything = 1\n[backup]\npath = usb\n",
       "usb",
       {"KVL.INI line 1: unknown section [later]"}},
      {"empty path", "[backup]\npath =\n", std::nullopt, {"KVL.INI line 2, [backup] path: no directory given"}},
      {"path to a file",
       "[backup]\n\npath = plain\n",
       std::nullopt,
       {"KVL.INI line 3, [backup] path: plain is not a directory"}},
      {"path to nothing",
       "[backup]\npath = gone\n",
       std::nullopt,
       {"KVL.INI line 2, [backup] path: gone is not a directory"}},
      {"unknown key",
       "[backup]\npath = usb\ninterval = 5\n",
       std::nullopt,
       {"KVL.INI line 3, [backup] interval: unknown key"}},
      {"syntax error in the section",
       "[backup]\npath = usb\nevery qso\n",
       std::nullopt,
       {"KVL.INI line 3: not a [section] or a key = value line"}},
      {"syntax error elsewhere",
       "[rig]\nbroken\n[backup]\npath = usb\n",
       "usb",
       {"KVL.INI line 2: not a [section] or a key = value line"}},
      {"several faults in the order of the file",
       "[backup]\ncopies = 2\npath =\n",
       std::nullopt,
       {"KVL.INI line 2, [backup] copies: unknown key", "KVL.INI line 3, [backup] path: no directory given"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir / "usb");
    WriteFileBytes(dir / "plain", "not a directory");
    if (c.contents) WriteFileBytes(dir / "KVL.INI", WithDirectory(*c.contents, dir.path()));

    const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
    std::vector<std::string> problems;
    for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
    EXPECT_EQ(problems, c.problems);
    ASSERT_EQ(ini.backup.has_value(), c.backupDir.has_value());
    if (c.backupDir) {
      EXPECT_TRUE(fs::equivalent(ini.backup->directory, dir / *c.backupDir)) << ini.backup->directory;
    }
  }
}

// A misspelt name would otherwise leave its feature off without a word.
TEST(KvlIni, NamesEverySectionAndKeyItDoesNotKnow) {
  struct NameCase {
    const char* name;
    std::string contents;
    bool backupOn;
    std::vector<std::string> problems;
  };
  const std::vector<NameCase> cases = {
      {"a misspelt section", "[backups]\npath = usb\n", false, {"KVL.INI line 1: unknown section [backups]"}},
      {"an empty unknown section",
       "[backup]\npath = usb\n\n[Bogus]\n",
       true,
       {"KVL.INI line 4: unknown section [bogus]"}},
      {"a misspelt key", "[backup]\npth =\n", false, {"KVL.INI line 2, [backup] pth: unknown key"}},
      {"a key before any section",
       "path = usb\n[backup]\npath = usb\n",
       true,
       {"KVL.INI line 1, path: not in a [section]"}},
      {"each known section", "[backup]\npath = usb\n[check]\n[cabrillo]\n[rig]\n[shared-log]\n[cw]\n", true, {}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir / "usb");
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    EXPECT_EQ(ini.backup.has_value(), c.backupOn);
  }
}

// Of two values for one key the operator cannot tell which counts: both are refused.
TEST(KvlIni, AKeyGivenTwiceIsNamedAndLeavesItsFeatureOff) {
  TempDir dir;
  fs::create_directory(dir / "usb");
  fs::create_directory(dir / "stick");
  WriteFileBytes(dir / "MASTER.SCP", "K6XX\n");
  WriteFileBytes(dir / "CQP.TXT", "!!Order!!,Call,Exch1\nK6XX,SCLA\n");
  WriteFileBytes(dir / "KVL.INI",
                 "[backup]\npath = usb\npath = stick\n[shared-log]\nurl = host=log\nposition = 1\nPosition = 2\n"
                 "[rig]\nmodel = 1\nmodel = 1\n[check]\nscp = MASTER.SCP\nscp = MASTER.SCP\nhistory = CQP.TXT\n");
  const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
  std::vector<std::string> problems;
  for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "KVL.INI line 3, [backup] path: given twice",
                          "KVL.INI line 7, [shared-log] position: given twice",
                          "KVL.INI line 10, [rig] model: given twice",
                          "KVL.INI line 13, [check] scp: given twice",
                      }));
  EXPECT_FALSE(ini.backup);
  EXPECT_FALSE(ini.sharedLog);
  EXPECT_FALSE(ini.rig);
  ASSERT_TRUE(ini.check) << "the history is a file of its own";
  EXPECT_FALSE(ini.check->scp);
  EXPECT_TRUE(ini.check->history);
}

// A C reader would stop at the NUL and take the head of the value as if it were all of it.
TEST(KvlIni, RefusesAValueThatHoldsANulByte) {
  TempDir dir;
  fs::create_directory(dir / "usb");
  WriteFileBytes(dir / "KVL.INI", std::string("[backup]\npath = usb\0/elsewhere\n[check]\nscp = MASTER.SCP\n", 56));
  WriteFileBytes(dir / "MASTER.SCP", "K6XX\n");
  const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
  std::vector<std::string> problems;
  for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
  EXPECT_EQ(problems, (std::vector<std::string>{"KVL.INI line 2: holds a NUL byte"}));
  EXPECT_FALSE(ini.backup);
  EXPECT_TRUE(ini.check && ini.check->scp);
}

TEST(KvlIni, AFileThatCannotBeReadIsNamed) {
  TempDir dir;
  fs::create_directory(dir / "KVL.INI");
  const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
  ASSERT_EQ(ini.problems.size(), 1u);
  EXPECT_EQ(ini.problems[0].text(), "KVL.INI: cannot be read");
  EXPECT_FALSE(ini.backup);
}

// A FIFO under the name would hold the start until some other program wrote to it.
TEST(KvlIni, AFifoUnderTheNameIsNamedWithoutWaitingForAWriter) {
  TempDir dir;
  KvlIni ini;
  ASSERT_TRUE(ReturnsWithoutAWriter(dir / "KVL.INI", [&] { ini = ReadKvlIni(dir / "KVL.INI"); }));
  ASSERT_EQ(ini.problems.size(), 1u);
  EXPECT_EQ(ini.problems[0].text(), "KVL.INI: cannot be read");
}

// A line longer than inih's buffer must not come back in pieces read as lines of their own,
// which would put every later line under a wrong number.
TEST(KvlIni, AnOverlongLineIsNamedAndTheLinesAfterItKeepTheirNumbers) {
  TempDir dir;
  fs::create_directory(dir / "usb");
  WriteFileBytes(dir / "KVL.INI", "[backup]\n; " + std::string(300, '-') + " = x\npath = usb\ncopies = 2\n");
  const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
  std::vector<std::string> problems;
  for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
  EXPECT_EQ(problems, (std::vector<std::string>{"KVL.INI line 2: line too long",
                                                "KVL.INI line 4, [backup] copies: unknown key"}));
  EXPECT_FALSE(ini.backup);
}

struct RigCase {
  const char* name;
  const char* contents;
  std::optional<RigPort> port;
  std::vector<std::string> problems;
};

TEST(KvlIni, GivesTheRigSettingOrNamesTheFault) {
  const std::vector<RigCase> cases = {
      {"no section", "[backup]\n", std::nullopt, {}},
      {"rigctld", "[rig]\nmodel = 2\ndevice = localhost:4532\n", RigPort{2, "localhost:4532", 0}, {}},
      {"direct radio",
       "[Rig]\nMODEL=3073\ndevice=/dev/ttyUSB0\nspeed=19200\n",
       RigPort{3073, "/dev/ttyUSB0", 19200},
       {}},
      {"no model", "[rig]\ndevice = localhost:4532\n", std::nullopt, {"KVL.INI line 2, [rig] model: not given"}},
      {"no device", "[rig]\nmodel = 2\n", std::nullopt, {"KVL.INI line 2, [rig] device: not given"}},
      {"hamlib's dummy radio needs no device", "[rig]\nmodel = 1\n", RigPort{1, "", 0}, {}},
      {"empty device", "[rig]\nmodel = 2\ndevice =\n", std::nullopt, {"KVL.INI line 3, [rig] device: no device given"}},
      {"model not a number",
       "[rig]\nmodel = ic7300\ndevice = /dev/ttyUSB0\n",
       std::nullopt,
       {"KVL.INI line 2, [rig] model: ic7300 is not a hamlib model number"}},
      {"speed zero",
       "[rig]\nmodel = 3073\ndevice = /dev/ttyUSB0\nspeed = 0\n",
       std::nullopt,
       {"KVL.INI line 4, [rig] speed: 0 is not a baud rate"}},
      {"unknown key",
       "[rig]\nmodel = 2\ndevice = localhost:4532\nvfo = A\n",
       std::nullopt,
       {"KVL.INI line 4, [rig] vfo: unknown key"}},
      {"syntax error in the section",
       "[rig]\nmodel = 2\ndevice = localhost:4532\nicom\n",
       std::nullopt,
       {"KVL.INI line 4: not a [section] or a key = value line"}},
  };
  for (const RigCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    EXPECT_EQ(ini.rig ? std::optional<RigPort>(ini.rig->port) : std::nullopt, c.port);
  }
}

TEST(KvlIni, GivesTheCwKeyerOrNamesTheFault) {
  struct CwCase {
    const char* name;
    const char* contents;
    std::optional<CwKeyerKind> keyer;  // nothing: the section is off, which keys as dtr does
    std::vector<std::string> problems;
  };
  const std::vector<CwCase> cases = {
      {"no section", "[backup]\n", std::nullopt, {}},
      {"an empty section", "[cw]\n", std::nullopt, {}},
      {"the radio's keyer", "[cw]\nkeyer = radio\n", CwKeyerKind::Radio, {}},
      {"in any case", "[CW]\nKeyer = Radio\n", CwKeyerKind::Radio, {}},
      {"the key line", "[cw]\nkeyer = dtr\n", CwKeyerKind::Dtr, {}},
      {"no keyer of KVL's",
       "[cw]\nkeyer = winkey\n",
       std::nullopt,
       {"KVL.INI line 2, [cw] keyer: winkey is no keyer (dtr or radio)"}},
      {"no value", "[cw]\nkeyer =\n", std::nullopt, {"KVL.INI line 2, [cw] keyer: no keyer given (dtr or radio)"}},
      {"given twice", "[cw]\nkeyer = radio\nkeyer = dtr\n", std::nullopt, {"KVL.INI line 3, [cw] keyer: given twice"}},
      {"unknown key", "[cw]\nkeyer = radio\nspeed = 30\n", std::nullopt, {"KVL.INI line 3, [cw] speed: unknown key"}},
  };
  for (const CwCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    EXPECT_EQ(ini.cw ? std::optional<CwKeyerKind>(ini.cw->keyer) : std::nullopt, c.keyer);
  }
}

TEST(KvlIni, GivesTheOperatingSettingsOrNamesTheFault) {
  struct OperatingCase {
    const char* name;
    const char* contents;
    std::optional<OperatingSettings> settings;
    std::vector<std::string> problems;
  };
  const std::vector<OperatingCase> cases = {
      {"no section", "[backup]\n", std::nullopt, {}},
      {"run", "[operating]\nenter-sends = run\n", OperatingSettings{EnterSends::Run, 0, false}, {}},
      {"every key, in any case",
       "[Operating]\nENTER-SENDS = Search\ncq-repeat = 12\nconfirm-exit = YES\n",
       OperatingSettings{EnterSends::Search, 12, true},
       {}},
      {"off and the longest pause",
       "[operating]\nenter-sends = off\ncq-repeat = 3600\nconfirm-exit = no\n",
       OperatingSettings{EnterSends::Off, 3600, false},
       {}},
      {"an unknown way of working",
       "[operating]\nenter-sends = s&p\nconfirm-exit = yes\n",
       std::nullopt,
       {"KVL.INI line 2, [operating] enter-sends: s&p is not run, search or off"}},
      {"a pause too long",
       "[operating]\ncq-repeat = 3601\n",
       std::nullopt,
       {"KVL.INI line 2, [operating] cq-repeat: 3601 is not a number of seconds from 0 to 3600"}},
      {"a pause that is no number",
       "[operating]\ncq-repeat = 5s\n",
       std::nullopt,
       {"KVL.INI line 2, [operating] cq-repeat: 5s is not a number of seconds from 0 to 3600"}},
      {"no answer",
       "[operating]\nconfirm-exit =\n",
       std::nullopt,
       {"KVL.INI line 2, [operating] confirm-exit: no value given"}},
      {"unknown key",
       "[operating]\nenter-send = run\n",
       std::nullopt,
       {"KVL.INI line 2, [operating] enter-send: unknown key"}},
  };
  for (const OperatingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    EXPECT_EQ(ini.operating, c.settings);
  }
}

// What a sound [voice] section gives, in a form a case can write down: each named file
// relative to the directory ("" for none), the devices and the PTT.
struct VoiceSeen {
  std::vector<std::string> files;  // f1..f12, tu, b4
  std::string device, capture;
  PttPath ptt = PttPath::None;
  bool operator==(const VoiceSeen&) const = default;
};

// A file under the directory as written there; any other as its whole path.
std::string AsWritten(const std::optional<fs::path>& file, const fs::path& dir) {
  if (!file) return "";
  const fs::path relative = file->lexically_relative(dir);
  return relative.empty() || *relative.begin() == ".." ? file->string() : relative.string();
}

VoiceSeen Seen(const VoiceSettings& voice, const fs::path& dir) {
  VoiceSeen seen{{}, voice.device, voice.capture, voice.ptt};
  for (const std::optional<fs::path>& file : voice.files) seen.files.push_back(AsWritten(file, dir));
  return seen;
}

VoiceSeen Voice(std::vector<std::pair<std::size_t, std::string>> files, std::string device = "default",
                std::string capture = "default", PttPath ptt = PttPath::None) {
  VoiceSeen seen{std::vector<std::string>(VoiceKeyCount), std::move(device), std::move(capture), ptt};
  for (auto& [key, file] : files) seen.files[key] = std::move(file);
  return seen;
}

TEST(KvlIni, GivesTheVoiceMessagesOrNamesTheFault) {
  struct VoiceCase {
    const char* name;
    const char* contents;
    std::optional<VoiceSeen> voice;
    std::vector<std::string> problems;
  };
  const std::vector<VoiceCase> cases = {
      {"no section", "[backup]\n", std::nullopt, {}},
      {"files of their own keys, not there yet",
       "[voice]\nf1 = CQ.WAV\nF12=msg/f12.flac\ntu = /var/voice/tu.wav\nb4 = B4.WAV\n",
       Voice({{0, "CQ.WAV"}, {11, "msg/f12.flac"}, {VoiceTuIndex, "/var/voice/tu.wav"}, {VoiceB4Index, "B4.WAV"}}),
       {}},
      {"devices and the PTT of the radio",
       "[voice]\ndevice = plughw:1,0\ncapture = hw:2\nptt = radio\n",
       Voice({}, "plughw:1,0", "hw:2", PttPath::Radio),
       {}},
      {"the PTT on RTS", "[voice]\nptt = rts\n", Voice({}, "default", "default", PttPath::Rts), {}},
      {"an unknown PTT",
       "[voice]\nf1 = CQ.WAV\nptt = vox\n",
       std::nullopt,
       {"KVL.INI line 3, [voice] ptt: vox is neither radio nor rts"}},
      {"an empty file", "[voice]\nf2 =\n", std::nullopt, {"KVL.INI line 2, [voice] f2: no value given"}},
      {"an empty device", "[voice]\ndevice =\n", std::nullopt, {"KVL.INI line 2, [voice] device: no value given"}},
      {"a key of no message", "[voice]\nf13 = X.WAV\n", std::nullopt, {"KVL.INI line 2, [voice] f13: unknown key"}},
  };
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    ASSERT_EQ(ini.voice.has_value(), c.voice.has_value());
    if (ini.voice) {
      EXPECT_TRUE(Seen(*ini.voice, dir.path()) == *c.voice);
    }
  }
}

TEST(KvlIni, GivesTheCheckFilesEachOnItsOwn) {
  struct CheckCase {
    const char* name;
    std::string contents;
    std::optional<std::string> scp, history;  // relative to the directory of KVL.INI
    std::vector<std::string> problems;
  };
  const std::vector<CheckCase> cases = {
      {"no section", "[backup]\npath = usb\n", std::nullopt, std::nullopt, {}},
      {"both files", "[check]\nscp = MASTER.SCP\nhistory = usb/CQP.TXT\n", "MASTER.SCP", "usb/CQP.TXT", {}},
      {"an absolute path", "[Check]\nSCP = @/MASTER.SCP\n", "MASTER.SCP", std::nullopt, {}},
      {"a missing file leaves the other on",
       "[check]\nscp = GONE.SCP\nhistory = usb/CQP.TXT\n",
       std::nullopt,
       "usb/CQP.TXT",
       {"KVL.INI line 2, [check] scp: GONE.SCP is not a file"}},
      {"a directory is no file",
       "[check]\nhistory = usb\n",
       std::nullopt,
       std::nullopt,
       {"KVL.INI line 2, [check] history: usb is not a file"}},
      {"an empty path", "[check]\nscp =\n", std::nullopt, std::nullopt, {"KVL.INI line 2, [check] scp: no file given"}},
      {"an unknown key",
       "[check]\nscp = MASTER.SCP\nqrz = yes\n",
       "MASTER.SCP",
       std::nullopt,
       {"KVL.INI line 3, [check] qrz: unknown key"}},
      {"a broken line in the section",
       "[check]\nscp = MASTER.SCP\nhistory\n",
       std::nullopt,
       std::nullopt,
       {"KVL.INI line 3: not a [section] or a key = value line"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir / "usb");
    WriteFileBytes(dir / "MASTER.SCP", "K6XX\n");
    WriteFileBytes(dir / "usb" / "CQP.TXT", "!!Order!!,Call,Exch1\n");
    WriteFileBytes(dir / "KVL.INI", WithDirectory(c.contents, dir.path()));

    const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
    std::vector<std::string> problems;
    for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
    EXPECT_EQ(problems, c.problems);
    ASSERT_EQ(ini.check.has_value(), c.scp || c.history);
    if (!ini.check) continue;
    ASSERT_EQ(ini.check->scp.has_value(), c.scp.has_value());
    ASSERT_EQ(ini.check->history.has_value(), c.history.has_value());
    if (c.scp) {
      EXPECT_TRUE(fs::equivalent(*ini.check->scp, dir / *c.scp));
    }
    if (c.history) {
      EXPECT_TRUE(fs::equivalent(*ini.check->history, dir / *c.history));
    }
  }
}

struct SharedLogCase {
  const char* name;
  std::string contents;
  std::optional<int> position;  // nothing: the shared log stays off
  std::vector<std::string> problems;
};

// The url is handed on as written, a password in it included; only libpq reads it.
// The header alone is enough; a fault in the section leaves the GPS off, as nothing half-set
// must follow the receiver.
TEST(KvlIni, GivesTheGpsSettingsOrNamesTheFault) {
  const struct {
    const char* name;
    std::string contents;
    std::optional<GpsSettings> gps;
    std::vector<std::string> problems;
  } cases[] = {
      {"no section", "[backup]\n", std::nullopt, {}},
      {"the header alone", "[gps]\n", GpsSettings{}, {}},
      {"a host", "[GPS]\nserver = gps.local\n", GpsSettings{"gps.local", "2947", GpsFollow::Ask}, {}},
      {"host and port, auto",
       "[gps]\nserver = 127.0.0.1:3000\nfollow = auto\n",
       GpsSettings{"127.0.0.1", "3000", GpsFollow::Auto},
       {}},
      {"an IPv6 address", "[gps]\nserver = [::1]:2948\nfollow = off\n", GpsSettings{"::1", "2948", GpsFollow::Off}, {}},
      {"follow in capitals", "[gps]\nfollow = OFF\n", GpsSettings{"localhost", "2947", GpsFollow::Off}, {}},
      {"follow in mixed case", "[gps]\nfollow = Auto\n", GpsSettings{"localhost", "2947", GpsFollow::Auto}, {}},
      {"no server", "[gps]\nserver =\n", std::nullopt, {"KVL.INI line 2, [gps] server: no server given"}},
      {"a port that is no number",
       "[gps]\nserver = localhost:gpsd\n",
       std::nullopt,
       {"KVL.INI line 2, [gps] server: localhost:gpsd is not a host or host:port"}},
      {"a port out of range",
       "[gps]\nserver = localhost:65536\n",
       std::nullopt,
       {"KVL.INI line 2, [gps] server: localhost:65536 is not a host or host:port"}},
      {"an unknown follow",
       "[gps]\nfollow = always\n",
       std::nullopt,
       {"KVL.INI line 2, [gps] follow: always is not ask, auto or off"}},
      {"an unknown key", "[gps]\nbaud = 4800\n", std::nullopt, {"KVL.INI line 2, [gps] baud: unknown key"}},
      {"given twice",
       "[gps]\nfollow = ask\nfollow = auto\n",
       std::nullopt,
       {"KVL.INI line 3, [gps] follow: given twice"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    EXPECT_EQ(ini.gps, c.gps);
  }
}

TEST(KvlIni, GivesTheSharedLogOrNamesTheFault) {
  const std::vector<SharedLogCase> cases = {
      {"no section", "[backup]\n", std::nullopt, {}},
      {"url and position", "[shared-log]\nurl = host=10.0.0.5 dbname=kvl\nposition = 2\n", 2, {}},
      {"position 0", "[Shared-Log]\nposition=0\nURL=postgresql://kvl:secret@server/kvl\n", 0, {}},
      {"two digits",
       "[shared-log]\nurl = host=a\nposition = 10\n",
       std::nullopt,
       {"KVL.INI line 3, [shared-log] position: 10 is not a position 0 to 9"}},
      {"a letter",
       "[shared-log]\nurl = host=a\nposition = B\n",
       std::nullopt,
       {"KVL.INI line 3, [shared-log] position: B is not a position 0 to 9"}},
      {"empty url",
       "[shared-log]\nurl =\nposition = 1\n",
       std::nullopt,
       {"KVL.INI line 2, [shared-log] url: no server given"}},
      {"no url", "[shared-log]\nposition = 1\n", std::nullopt, {"KVL.INI, [shared-log] url: no server given"}},
      {"no position",
       "[shared-log]\nurl = host=a\n",
       std::nullopt,
       {"KVL.INI, [shared-log] position: no position given"}},
      {"unknown key",
       "[shared-log]\nurl = host=a\nposition = 1\npassword = x\n",
       std::nullopt,
       {"KVL.INI line 4, [shared-log] password: unknown key"}},
  };
  for (const SharedLogCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    ASSERT_EQ(ini.sharedLog.has_value(), c.position.has_value());
    if (c.position) {
      EXPECT_EQ(ini.sharedLog->position, *c.position);
    }
  }
}

TEST(KvlIni, GivesTheWebSettingsOrNamesTheFault) {
  struct WebCase {
    const char* name;
    const char* contents;
    std::optional<std::string> listen;  // host:port of the settings, nothing for no page
    std::string token;
    std::vector<std::string> problems;
  };
  const std::string token = "0123456789abcdef";
  const std::vector<WebCase> cases = {
      {"no section: no page", "[backup]\n", std::nullopt, "", {}},
      {"an empty section listens on the default", "[web]\n", "127.0.0.1:8073", "", {}},
      {"another loopback port", "[web]\nlisten = 127.0.0.2:9000\n", "127.0.0.2:9000", "", {}},
      {"localhost", "[Web]\nLISTEN = localhost:8080\n", "127.0.0.1:8080", "", {}},
      {"IPv6 loopback", "[web]\nlisten = [::1]:8073\n", "::1:8073", "", {}},
      {"the network with a token",
       "[web]\nlisten = 0.0.0.0:8073\ntoken = 0123456789abcdef\n",
       "0.0.0.0:8073",
       token,
       {}},
      {"the network without a token",
       "[web]\nlisten = 192.168.1.5:8073\n",
       std::nullopt,
       "",
       {"KVL.INI line 2, [web] listen: 192.168.1.5:8073 is open to others: give a token"}},
      {"a host name",
       "[web]\nlisten = shack.local:8073\n",
       std::nullopt,
       "",
       {"KVL.INI line 2, [web] listen: shack.local:8073 is not a numeric address:port"}},
      {"no port",
       "[web]\nlisten = 127.0.0.1\n",
       std::nullopt,
       "",
       {"KVL.INI line 2, [web] listen: 127.0.0.1 is not a numeric address:port"}},
      {"port 0",
       "[web]\nlisten = 127.0.0.1:0\n",
       std::nullopt,
       "",
       {"KVL.INI line 2, [web] listen: 127.0.0.1:0 is not a numeric address:port"}},
      {"an octet too big",
       "[web]\nlisten = 127.0.0.256:80\n",
       std::nullopt,
       "",
       {"KVL.INI line 2, [web] listen: 127.0.0.256:80 is not a numeric address:port"}},
      {"a short token is never shown",
       "[web]\ntoken = secret\n",
       std::nullopt,
       "",
       {"KVL.INI line 2, [web] token: a token needs at least 12 characters"}},
      {"a token a URL would change",
       "[web]\ntoken = 0123456789ab&cd\n",
       std::nullopt,
       "",
       {"KVL.INI line 2, [web] token: only letters, digits and - _ . ~ may be in a token"}},
      {"an unknown key", "[web]\nport = 80\n", std::nullopt, "", {"KVL.INI line 2, [web] port: unknown key"}},
  };
  for (const WebCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    const std::optional<std::string> listen =
        ini.web ? std::optional<std::string>(ini.web->host + ':' + std::to_string(ini.web->port)) : std::nullopt;
    EXPECT_EQ(listen, c.listen);
    if (ini.web) {
      EXPECT_EQ(ini.web->token, c.token);
    }
  }
}

TEST(KvlIni, GivesTheClusterSettingOrNamesTheFaultWithoutThePassword) {
  struct ClusterCase {
    const char* name;
    const char* contents;
    std::optional<std::string> host;
    int port = 23;
    std::optional<std::string> login, password;
    std::vector<std::string> commands;
    int keepMinutes = 30;
    std::vector<std::string> problems;
  };
  const std::vector<ClusterCase> cases = {
      {"no section", "[backup]\n", std::nullopt, 23, std::nullopt, std::nullopt, {}, 30, {}},
      {"the host alone",
       "[cluster]\nhost = dxc.example.org\n",
       "dxc.example.org",
       23,
       std::nullopt,
       std::nullopt,
       {},
       30,
       {}},
      {"every key",
       "[Cluster]\nhost = 127.0.0.1\nport = 7300\nlogin = N6XX-2\npassword = s3cret\n"
       "commands = set/skimmer | accept/spot by_zone 3 |\nkeep-minutes = 15\n",
       "127.0.0.1",
       7300,
       "N6XX-2",
       "s3cret",
       {"set/skimmer", "accept/spot by_zone 3"},
       15,
       {}},
      {"no host",
       "[cluster]\nport = 23\n",
       std::nullopt,
       23,
       std::nullopt,
       std::nullopt,
       {},
       30,
       {"KVL.INI line 2, [cluster] host: not given"}},
      {"port out of range",
       "[cluster]\nhost = a.b\nport = 70000\n",
       std::nullopt,
       23,
       std::nullopt,
       std::nullopt,
       {},
       30,
       {"KVL.INI line 3, [cluster] port: 70000 is not a TCP port"}},
      {"keep-minutes zero",
       "[cluster]\nhost = a.b\nkeep-minutes = 0\n",
       std::nullopt,
       23,
       std::nullopt,
       std::nullopt,
       {},
       30,
       {"KVL.INI line 3, [cluster] keep-minutes: 0 is not a number of minutes 1 to 1440"}},
      {"a password with a control character is refused without being named",
       "[cluster]\nhost = a.b\npassword = ab\x01zz\n",
       std::nullopt,
       23,
       std::nullopt,
       std::nullopt,
       {},
       30,
       {"KVL.INI line 3, [cluster] password: holds a control character"}},
      {"a misspelt key",
       "[cluster]\nhost = a.b\npasword = x\n",
       std::nullopt,
       23,
       std::nullopt,
       std::nullopt,
       {},
       30,
       {"KVL.INI line 3, [cluster] pasword: unknown key"}},
  };
  for (const ClusterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const KvlIni ini = ReadKvlIniText(dir, c.contents);
    EXPECT_EQ(ProblemTexts(ini), c.problems);
    ASSERT_EQ(ini.cluster.has_value(), c.host.has_value());
    if (!ini.cluster) continue;
    EXPECT_EQ(ini.cluster->host, *c.host);
    EXPECT_EQ(ini.cluster->port, c.port);
    EXPECT_EQ(ini.cluster->login, c.login);
    EXPECT_EQ(ini.cluster->password, c.password);
    EXPECT_EQ(ini.cluster->commands, c.commands);
    EXPECT_EQ(ini.cluster->keepMinutes, c.keepMinutes);
  }
}

}  // namespace
}  // namespace kvl::test

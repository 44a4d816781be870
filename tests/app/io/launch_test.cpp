// Program launch: the start record, the session types, and real programs
// started through the I/O handler, with their arguments, title and working
// directory.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io_handler_fixture.h"
#include "platform/dos/path_map.h"
#include "app/io/io_thread.h"

namespace {

using iotest::IoHandler;
using iotest::kSafetyMs;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;

TEST(LaunchRecord, SessionCodesMapToSessionTypes) {
  // The last entries are codes without a session type of their own, up to the largest ULONG; they
  // fall back to the default instead of failing.
  const std::pair<ULONG, USHORT> cases[] = {
      {IDS_SESSION_DEFAULT, SSF_TYPE_DEFAULT},      {IDS_SESSION_OS2FULL, SSF_TYPE_FULLSCREEN},
      {IDS_SESSION_OS2WINDOW, SSF_TYPE_WINDOWABLEVIO}, {IDS_SESSION_PM, SSF_TYPE_PM},
      {IDS_SESSION_DOSFULL, SSF_TYPE_VDM},          {IDS_SESSION_DOSWINDOW, SSF_TYPE_WINDOWEDVDM},
      {IDS_SESSION_NONE, SSF_TYPE_DEFAULT},         {0, SSF_TYPE_DEFAULT},
      {426, SSF_TYPE_DEFAULT},                      {0xFFFFFFFF, SSF_TYPE_DEFAULT},
  };
  for (auto [session, type] : cases) EXPECT_EQ(ioSessionType(session), type) << session;
  EXPECT_EQ(ioSessionType(IDS_SESSION_DOSWINDOW), 7);  // a windowed DOS session, not 5
}

TEST(LaunchRecord, TheStartRecordIsAnIndependentBackgroundSessionOfTheEvent) {
  PEVENT e = eventCreate();
  std::strcpy(e->title, "Backup");
  std::strcpy(e->program, "C:\\BIN\\BACKUP.EXE");
  std::strcpy(e->parameters, "/all");
  e->session = IDS_SESSION_PM;
  char object[160];
  STARTDATA s;
  // Filling the record with 0xAB first makes a field that ioFillStartData leaves alone fail its
  // check, where a zeroed record could hide it.
  std::memset(&s, 0xAB, sizeof s);
  ioFillStartData(e, &s, object, sizeof object);
  EXPECT_EQ(s.Length, 60);
  EXPECT_EQ(s.Related, SSF_RELATED_INDEPENDENT);
  EXPECT_EQ(s.FgBg, SSF_FGBG_BACK);
  EXPECT_EQ(s.TraceOpt, SSF_TRACEOPT_NONE);
  // These checks compare addresses, not text: the start record points into the event, so the event
  // must live as long as the record is in use.
  EXPECT_EQ(s.PgmTitle, e->title);
  EXPECT_EQ(s.PgmName, e->program);
  EXPECT_EQ(reinterpret_cast<PSZ>(s.PgmInputs), e->parameters);
  EXPECT_STREQ(reinterpret_cast<PSZ>(s.TermQ), "");
  EXPECT_EQ(s.Environment, nullptr);
  EXPECT_EQ(s.InheritOpt, SSF_INHERTOPT_PARENT);
  EXPECT_EQ(s.SessionType, SSF_TYPE_PM);
  EXPECT_STREQ(s.IconFile, "");
  EXPECT_EQ(s.PgmHandle, 0u);
  EXPECT_EQ(s.PgmControl, SSF_CONTROL_VISIBLE);
  // The OR is 0 only if all five fields are 0, so one check covers them.
  EXPECT_EQ(s.InitXPos | s.InitYPos | s.InitXSize | s.InitYSize | s.Reserved, 0);
  // The object buffer stays the caller's; the record holds only its address and its size of 160
  // bytes.
  EXPECT_EQ(s.ObjectBuffer, object);
  EXPECT_EQ(s.ObjectBuffLen, 160u);
  // Freed last, because s still points to the event's strings.
  eventFree(e);
}

// Adds a script that reports how it was started, so that launches are judged by what the program
// itself saw.
class Launch : public IoHandler {
 protected:
  void SetUp() override {
    IoHandler::SetUp();
    // Saved before the first launch, since a launch can change the current directory of the whole
    // test process.
    ASSERT_EQ(IOSAVEPATH(&savedPath), 0u);
    work = dir + "/work";
    mkdir(work.c_str(), 0755);
    output = dir + "/ran.txt";
    // Records where it ran, its arguments and its session title.
    script = dir + "/record-args";
    std::ofstream out(script);
    // The script writes to a .tmp file and renames it at the end. ranWith() waits for the final
    // name, so it never reads a half-written report. Each argument gets its own line, which shows
    // how the parameters were split.
    out << "#!/bin/sh\n"
        << "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;"
        << " printf 'title=%s\\n' \"$OS2PLAT_SESSION_TITLE\"; } > '" << output << ".tmp'\n"
        << "mv '" << output << ".tmp' '" << output << "'\n";
    // The text must be on disk and the file closed before the script can be run.
    out.close();
    chmod(script.c_str(), 0755);
    start();
    got.clear();
  }
  void TearDown() override {
    // The fixture is taken down first and the path restored last, so a change of directory up to
    // then is undone too.
    IoHandler::TearDown();
    IORESTOREPATH(&savedPath);  // the launches moved the process
  }

  // Makes a heap record that is posted to the handler and not freed by the test. The texts are
  // copied without a length check, so they must fit the event's fields.
  PEVENT programEvent(const std::string &title, const std::string &program, const std::string &parameters,
                      const std::string &workingDir) {
    PEVENT e = eventCreate();
    e->type = IDS_TYPE_PROGRAM;
    e->session = IDS_SESSION_DEFAULT;
    std::strcpy(e->title, title.c_str());
    std::strcpy(e->program, program.c_str());
    std::strcpy(e->parameters, parameters.c_str());
    std::strcpy(e->workingDir, workingDir.c_str());
    return e;
  }

  // The lines the program wrote, once it has run.
  std::vector<std::string> ranWith() {
    // Pumping lets this thread serve its windows while it waits. After kSafetyMs the loop gives
    // up, the file cannot be opened and the result is empty.
    for (ULONG waited = 0; !iotest::exists(output) && waited < kSafetyMs; waited += 10) {
      PlatTestPumpMessages(hab);
      DosSleep(10);
    }
    std::ifstream in(output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Without the removal, the next call would find the old report and return before its program
    // had run.
    std::remove(output.c_str());
    return lines;
  }

  PSZ savedPath = nullptr;
  std::string work, output, script;
};

TEST_F(Launch, ADueProgramStartsWithItsArgumentsTitleAndWorkingDirectory) {
  WinPostMsg(ioHandler, UM_RUNPROGRAM,
             MPFROMP(programEvent("Nightly run", dosName(script), "one \"two words\" $HOME *", dosName(work))),
             0);
  // The directory comes first, then one line for each argument, then the title. Quotes keep "two
  // words" together, and $HOME and * arrive as written because no shell expands them.
  EXPECT_EQ(ranWith(),
            (std::vector<std::string>{work, "one", "two words", "$HOME", "*", "title=Nightly run"}));

  // The process stays in that directory: a program without one starts there.
  WinPostMsg(ioHandler, UM_RUNPROGRAM, MPFROMP(programEvent("Second", dosName(script), "", "")), 0);
  // Empty parameters give no argument lines, so the title follows the directory directly.
  EXPECT_EQ(ranWith(), (std::vector<std::string>{work, "title=Second"}));
  // A launch that succeeds reports nothing to the main client.
  EXPECT_TRUE(mainMessages().empty());
}

// A working directory on another drive: that drive becomes the current
// one, with the directory current on it, so the program starts there.
TEST_F(Launch, AWorkingDirectoryOnAnotherDriveIsWhereTheProgramStarts) {
  std::string drive = dir + "/drive-d";
  mkdir(drive.c_str(), 0755);
  // The event says D:\TOOLS and the directory is Tools, so the path must be matched without regard
  // to case.
  mkdir((drive + "/Tools").c_str(), 0755);
  setenv("PLAT_DRIVES", ("D=" + drive).c_str(), 1);
  plat::reload_drives();
  WinPostMsg(ioHandler, UM_RUNPROGRAM, MPFROMP(programEvent("On D", dosName(script), "d", "D:\\TOOLS")), 0);
  // The first run must be over before the next is posted, since both write the same report file.
  std::vector<std::string> ran = ranWith();
  // Back on drive C: for the next one, a Linux path.
  WinPostMsg(ioHandler, UM_RUNPROGRAM, MPFROMP(programEvent("On C", dosName(script), "c", work)), 0);
  std::vector<std::string> back = ranWith();
  // The drive map is put back only after both programs have run, but before the checks.
  unsetenv("PLAT_DRIVES");
  plat::reload_drives();
  EXPECT_EQ(ran, (std::vector<std::string>{drive + "/Tools", "d", "title=On D"}));
  EXPECT_EQ(back, (std::vector<std::string>{work, "c", "title=On C"}));
  EXPECT_TRUE(mainMessages().empty());
}

TEST_F(Launch, AWorkingDirectoryThatDoesNotExistIsPassedOverSilently) {
  // This launch moves the process to work, which gives the next one a known directory to stay in.
  WinPostMsg(ioHandler, UM_RUNPROGRAM, MPFROMP(programEvent("First", dosName(script), "", dosName(work))), 0);
  ASSERT_EQ(ranWith().front(), work);
  WinPostMsg(ioHandler, UM_RUNPROGRAM,
             MPFROMP(programEvent("Lost", dosName(script), "x", dosName(dir + "/nowhere"))), 0);
  // The program still starts, with its argument, in the directory left by the launch before.
  EXPECT_EQ(ranWith(), (std::vector<std::string>{work, "x", "title=Lost"}));
  EXPECT_TRUE(mainMessages().empty());
}

TEST_F(Launch, AMissingProgramGivesOneErrorWithTheSystemCode) {
  WinPostMsg(ioHandler, UM_RUNPROGRAM, MPFROMP(programEvent("Gone", dosName(dir + "/nope"), "", "")), 0);
  ASSERT_TRUE(waitForMessage(mainClient, UM_ERROR));
  // Handled in order: once this is answered the launch is over.
  WinSendMsg(ioHandler, UM_QUERYMSGFILE, 0, 0);
  // The question comes right after the error, so the failed launch gave exactly one report.
  EXPECT_TRUE(msgtest::SequenceMatches(
      log, mainMessages(),
      {{UM_ERROR, kPosted, kParams, 0x00010002, static_cast<uintptr_t>(mainClient)},
       {UM_QUERYMSGFILE, kSent}}));
  // The handler goes on: the next program starts.
  WinPostMsg(ioHandler, UM_RUNPROGRAM, MPFROMP(programEvent("Next", dosName(script), "", dosName(work))), 0);
  // The title is the last line the script writes, so back() identifies the run.
  EXPECT_EQ(ranWith().back(), "title=Next");
}

}  // namespace

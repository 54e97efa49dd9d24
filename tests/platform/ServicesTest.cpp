/*
 * Checks which services object Services() hands out and how two of its implementations answer. A
 * ServicesScope puts an object in force for its own lifetime and brings back the previous one when
 * it ends, so scopes nest like the blocks that hold them. With no scope open, a fallback answers
 * that refuses or cancels requests. The recording double instead logs each call as a line of text
 * and takes its answers from lists filled in beforehand.
 */
#include "IServices.h"
#include "RealServices.h"
#include "RecordingServices.h"

#include <gtest/gtest.h>

namespace {

TEST(Services, TheInnermostScopesServicesAreInForce) {
    IServices& none = Services();
    RealServices real;
    {
        const ServicesScope program(real);
        EXPECT_EQ(&Services(), &real);
        // Declared before the scope that installs it, so the object outlives the time it is in
        // force.
        RecordingServices inner;
        {
            const ServicesScope nested(inner);
            EXPECT_EQ(&Services(), &inner);
        }
        EXPECT_EQ(&Services(), &real);
    }
    // Compares addresses, so the fallback must be the same object on every call made outside a
    // scope.
    EXPECT_EQ(&Services(), &none);
}

// Code that runs without the program's start (a tool, a test that hands in nothing) shows,
// plays and starts nothing: every request is refused or cancelled at once.
TEST(Services, NoneHandedInDoNothing) {
    IServices& none = Services();
    EXPECT_EQ(dynamic_cast<RealServices*>(&none), nullptr);
    EXPECT_EQ(dynamic_cast<RecordingServices*>(&none), nullptr);
    none.Beep();
    EXPECT_FALSE(none.PlayWave(QStringLiteral("/x.wav")));
    EXPECT_FALSE(none.StartProgram(QStringLiteral("/bin/true")));
    EXPECT_EQ(none.MessageBox(nullptr, QStringLiteral("text"), QStringLiteral("caption"), MessageIcon::Stop),
              IDOK);
    EXPECT_EQ(none.ChooseColor(nullptr, RGB(1, 2, 3)), std::nullopt);
    // A refused choice must leave the caller's record alone: the height goes in as -13 and is
    // still -13 afterwards.
    LOGFONT lf;
    lf.lfHeight = -13;
    EXPECT_FALSE(none.ChooseFont(nullptr, lf, 8, 36));
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(none.ChooseOpenFile(nullptr, QStringLiteral("*.wav")), std::nullopt);
    EXPECT_EQ(none.ChooseSaveFile(nullptr), std::nullopt);
    EXPECT_FALSE(none.OpenHelp(nullptr));
}

TEST(RecordingServicesDouble, RecordsInOrderAndAnswersFromItsScript) {
    RecordingServices rec;
    // One scripted answer serves one call: the first PlayWave takes this false, and the second
    // finds the list used up and gets the default, true.
    rec.playWaveResults = {false};
    rec.colorAnswers = {RGB(1, 2, 3)};
    rec.openFileAnswers = {QStringLiteral("/tmp/a.wav")};
    LOGFONT chosen;
    chosen.lfHeight = -20;
    rec.fontAnswers = {chosen};
    const ServicesScope scope(rec);

    Services().Beep();
    EXPECT_FALSE(Services().PlayWave(QStringLiteral("/x.wav")));
    EXPECT_TRUE(Services().PlayWave(QStringLiteral("/y.wav")));
    EXPECT_TRUE(Services().StartProgram(QStringLiteral("/bin/prog arg")));
    EXPECT_EQ(Services().MessageBox(nullptr, QStringLiteral("Bad time"), QStringLiteral("INVALID TIME"),
                                    MessageIcon::None),
              IDOK);
    EXPECT_EQ(Services().ChooseColor(nullptr, RGB(192, 192, 192)), RGB(1, 2, 3));
    // The only scripted colour is spent, so this call counts as cancelled, yet it is still logged.
    EXPECT_EQ(Services().ChooseColor(nullptr, 0), std::nullopt);
    LOGFONT lf;
    std::strcpy(lf.lfFaceName, "Courier");
    lf.lfHeight = -13;
    EXPECT_TRUE(Services().ChooseFont(nullptr, lf, 8, 36));
    EXPECT_EQ(lf.lfHeight, -20);
    // The log shows the record as it was passed in. The first choice replaced all of it, face name
    // included, so this call logs an empty name and -20 where the first logged Courier and -13.
    EXPECT_FALSE(Services().ChooseFont(nullptr, lf, 8, 36));
    EXPECT_EQ(Services().ChooseOpenFile(nullptr, QStringLiteral("*.wav")), QStringLiteral("/tmp/a.wav"));
    EXPECT_EQ(Services().ChooseSaveFile(nullptr), std::nullopt);
    EXPECT_TRUE(Services().OpenHelp(nullptr));

    // The message box line puts the caption before the text, the reverse of the argument order;
    // 192 in each colour channel appears as C0.
    const std::vector<std::string> expected = {"Beep",
                                               "PlayWave /x.wav",
                                               "PlayWave /y.wav",
                                               "StartProgram /bin/prog arg",
                                               "MessageBox INVALID TIME|Bad time|None",
                                               "ChooseColor 0x00C0C0C0",
                                               "ChooseColor 0x00000000",
                                               "ChooseFont Courier|-13|8..36",
                                               "ChooseFont |-20|8..36",
                                               "ChooseOpenFile *.wav",
                                               "ChooseSaveFile",
                                               "OpenHelp"};
    EXPECT_EQ(rec.calls, expected);
}

} // namespace

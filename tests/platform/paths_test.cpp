/*
 * Checks where platform::paths::Layout::forProgram puts the settings, decks, pictures, history and
 * program data, given the folder the program runs from. LayoutFixture builds a temporary root with
 * "usr/bin", "home" and "unpacked", points HOME at its "home" and clears the XDG variables, so
 * every expected path lies under that root or under the XDG system defaults. Environment records
 * each variable before its first change and restores it when the fixture is destroyed. A test
 * calls install() before forProgram when it wants the installed layout.
 */
#include "platform/paths.h"

#include "tests/support/printers.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // The value is encoded with the local 8-bit codec, as qputenv expects bytes.
    void set(const char* name, const QString& value) {
        remember(name);
        qputenv(name, value.toLocal8Bit());
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }
    // Puts back the recorded bytes, or unsets the variable if it was absent before the test.
    ~Environment() {
        for (const auto& [name, value] : m_old)
            value ? qputenv(name.c_str(), *value) : qunsetenv(name.c_str());
    }

private:
    // Only the first call for a name records anything, so a set followed by an unset of the same
    // name still restores the value from before the test.
    void remember(const char* name) {
        if (!m_old.count(name))
            m_old[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                          : std::nullopt;
    }
    // std::nullopt marks a variable that was not set at all, as opposed to one set to an empty
    // value.
    std::map<std::string, std::optional<QByteArray>> m_old;
};

// A temporary folder standing in for the root: "usr" for the prefix, "home" for $HOME.
class LayoutFixture : public testing::Test {
protected:
    // With the XDG variables unset, the installed layout falls back to $HOME/.config,
    // $HOME/.local/share and $HOME/.cache, and to the system data folders /usr/local/share and
    // /usr/share.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("usr/bin"))));
        ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("home"))));
        ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("unpacked"))));
        env.set("HOME", root.file(QStringLiteral("home")));
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS"})
            env.unset(name);
    }
    // A "share/sorabi" beside "usr/bin" is what makes a program in usr/bin/ count as installed.
    void install() { ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("usr/share/sorabi")))); }
    // The argument's trailing slash is kept, so r("usr/bin/") + "sorabi.ini" names a file inside
    // that folder.
    QString r(const char* path) const { return root.file(QString::fromUtf8(path)); }

    TempDir root;
    Environment env;
};

// No install() here, so even usr/bin/ counts as portable: the prefix shape alone is not enough.
TEST_F(LayoutFixture, PortableKeepsEverythingInTheProgramsFolder) {
    // The build folder or an unpacked copy: no "../share/sorabi" beside the program.
    for (const char* folder : {"unpacked/", "usr/bin/"}) {
        SCOPED_TRACE(folder);
        const auto l = platform::paths::Layout::forProgram(r(folder));
        EXPECT_FALSE(l.installed);
        EXPECT_EQ(l.programFolder, r(folder));
        EXPECT_EQ(l.settingsFile, r(folder) + QStringLiteral("sorabi.ini"));
        EXPECT_EQ(l.deckFolder, r(folder));
        EXPECT_EQ(l.pictureFolders, QStringList{r(folder) + QStringLiteral("pics")});
        EXPECT_EQ(l.strokeTable, r(folder) + QStringLiteral("kanjivg-strokes.qz"));
        EXPECT_EQ(l.dictionary, r(folder) + QStringLiteral("sorabi-dict.bin"));
        EXPECT_EQ(l.sampleDeck, r(folder) + QStringLiteral("sample.sb"));
        EXPECT_EQ(l.historyFile, r(folder) + QStringLiteral("history.db"));
        // Pictures the program makes never go beside it.
        EXPECT_EQ(l.pictureCache, r("home/.cache/sorabi/pics"));
    }
}

TEST_F(LayoutFixture, InstalledUsesTheUsersFoldersByDefault) {
    install();
    const auto l = platform::paths::Layout::forProgram(r("usr/bin/"));
    EXPECT_TRUE(l.installed);
    EXPECT_EQ(l.settingsFile, r("home/.config/sorabi/sorabi.ini"));
    EXPECT_EQ(l.deckFolder, r("home/.local/share/sorabi/"));
    EXPECT_EQ(l.pictureCache, r("home/.cache/sorabi/pics"));
    EXPECT_EQ(l.strokeTable, r("usr/share/sorabi/kanjivg-strokes.qz"));
    EXPECT_EQ(l.dictionary, r("usr/share/sorabi/sorabi-dict.bin"));
    EXPECT_EQ(l.sampleDeck, r("usr/share/sorabi/sample.sb"));
    EXPECT_EQ(l.historyFile, r("home/.local/share/sorabi/history.db"));
    // The program's own data folder first, then the XDG data folders (user's, then the system's
    // defaults).
    EXPECT_EQ(l.pictureFolders,
              (QStringList{r("usr/share/sorabi/pics"), r("home/.local/share/sorabi/pics"),
                           QStringLiteral("/usr/local/share/sorabi/pics"),
                           QStringLiteral("/usr/share/sorabi/pics")}));
}

TEST_F(LayoutFixture, InstalledFollowsTheXdgVariables) {
    install();
    env.set("XDG_CONFIG_HOME", r("cfg"));
    env.set("XDG_DATA_HOME", r("data"));
    env.set("XDG_CACHE_HOME", r("cache"));
    // The prefix's own share folder among the data folders is looked in once.
    env.set("XDG_DATA_DIRS", r("usr/share") + u':' + r("other"));
    const auto l = platform::paths::Layout::forProgram(r("usr/bin/"));
    EXPECT_EQ(l.settingsFile, r("cfg/sorabi/sorabi.ini"));
    EXPECT_EQ(l.deckFolder, r("data/sorabi/"));
    EXPECT_EQ(l.pictureCache, r("cache/sorabi/pics"));
    EXPECT_EQ(l.pictureFolders, (QStringList{r("usr/share/sorabi/pics"), r("data/sorabi/pics"),
                                             r("other/sorabi/pics")}));
}

} // namespace

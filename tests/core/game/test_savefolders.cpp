// The open dialog's starting folder on a fake home: the documents folder when it holds the
// game's saves, else a Proton or Wine prefix that does, else the documents folder anyway. The
// export dialog's, which keeps out of those folders.
#include <ostream>
#include <vector>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/game/SaveFolders.h"
#include "support/TempDir.h"

// Readable failure messages. File-local, so another test file's printers cannot clash at link.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// The separator closes one bracket and opens the next, so two entries a and b print as [a] [b]. An
// empty list prints as [], and so does a list of one empty string.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join("] [").toStdString() << ']';
}

namespace veltrane {
namespace {

const QString kSave = QStringLiteral("Koei/San11/SaveData");

// One run of the search: the tree to build, the inputs to pass and the folder that must come back.
// Paths stay in the "~" and "@" form until the test knows where its temporary folder lies.
struct Case
{
    const char* tag;
    // Folders to create; "~" is the fake home, "@" a folder outside it (another disk).
    std::vector<QString> folders;
    // Files to write, with "~" and "@" replaced in both path and content.
    std::vector<std::pair<QString, QString>> files;
    // Handed to the search as its third argument once the marks are replaced. The test sets no
    // environment variable itself.
    QString winePrefix; // the $WINEPREFIX value, "" when unset
    // May name a folder the case never creates: when nothing is found, the answer is still
    // SaveData below the documents folder, though at most ~/Documents exists.
    QString expected;
};

// Relative to the root of a Steam library, so one constant serves the library in the home and the
// one on another disk. It must stay above kCases, as must kSave: objects at namespace scope are
// initialised in the order they are defined in a file, and kCases joins both strings while it is
// built.
const QString kProton = QStringLiteral("steamapps/compatdata/628070/pfx/drive_c/users/steamuser");

// Cases that hold two candidates fix the order of the search: documents before Proton, Proton
// before Wine, and $WINEPREFIX in place of ~/.wine rather than ahead of it. The others leave a
// single candidate, so a location dropped from the search fails under its own tag. "~" and "@" are
// replaced wherever they stand, so a case cannot use either as an ordinary character.
const std::vector<Case> kCases = {
    {"documents folder first, even with a Proton prefix",
     {"~/Documents/Koei/San11/SaveData", "~/.local/share/Steam/" + kProton + "/Documents/" + kSave},
     {},
     "",
     "~/Documents/Koei/San11/SaveData"},
    {"Proton prefix in ~/.local/share/Steam",
     {"~/Documents", "~/.local/share/Steam/" + kProton + "/Documents/" + kSave},
     {},
     "",
     "~/.local/share/Steam/" + kProton + "/Documents/" + kSave},
    {"Proton prefix in ~/.steam/steam",
     {"~/.steam/steam/" + kProton + "/Documents/" + kSave},
     {},
     "",
     "~/.steam/steam/" + kProton + "/Documents/" + kSave},
    {"Proton prefix in ~/.steam/root",
     {"~/.steam/root/" + kProton + "/Documents/" + kSave},
     {},
     "",
     "~/.steam/root/" + kProton + "/Documents/" + kSave},
    {"Proton prefix in the Flatpak Steam",
     {"~/.var/app/com.valvesoftware.Steam/.local/share/Steam/" + kProton + "/Documents/" + kSave},
     {},
     "",
     "~/.var/app/com.valvesoftware.Steam/.local/share/Steam/" + kProton + "/Documents/" + kSave},
    {"My Documents in an older prefix",
     {"~/.local/share/Steam/" + kProton + "/My Documents/" + kSave},
     {},
     "",
     "~/.local/share/Steam/" + kProton + "/My Documents/" + kSave},
    {"prefixes of other games are passed over",
     {"~/.local/share/Steam/steamapps/compatdata/228980/pfx/drive_c/users/steamuser/Documents",
      "~/.local/share/Steam/" + kProton + "/Documents/" + kSave},
     {},
     "",
     "~/.local/share/Steam/" + kProton + "/Documents/" + kSave},
    {"library on another disk listed in libraryfolders.vdf",
     {"~/.local/share/Steam/steamapps", "@/SteamLibrary/" + kProton + "/Documents/" + kSave},
     {{"~/.local/share/Steam/steamapps/libraryfolders.vdf",
       "\"libraryfolders\"\n{\n"
       "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"~/.local/share/Steam\"\n\t\t\"label\"\t\t\"\"\n"
       "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1024\"\n\t\t}\n\t}\n"
       "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"@/SteamLibrary\"\n"
       "\t\t\"apps\"\n\t\t{\n\t\t\t\"628070\"\t\t\"4096\"\n\t\t}\n\t}\n}\n"}},
     "",
     "@/SteamLibrary/" + kProton + "/Documents/" + kSave},
    {"Proton before Wine",
     {"~/.local/share/Steam/" + kProton + "/Documents/" + kSave,
      "~/.wine/drive_c/users/player/Documents/" + kSave},
     {},
     "",
     "~/.local/share/Steam/" + kProton + "/Documents/" + kSave},
    {"default Wine prefix ~/.wine",
     {"~/.wine/drive_c/users/Public/Documents", "~/.wine/drive_c/users/player/Documents/" + kSave},
     {},
     "",
     "~/.wine/drive_c/users/player/Documents/" + kSave},
    {"Wine prefix from $WINEPREFIX",
     {"@/games/san11/drive_c/users/player/Documents/" + kSave},
     {},
     "@/games/san11",
     "@/games/san11/drive_c/users/player/Documents/" + kSave},
    {"$WINEPREFIX replaces ~/.wine",
     {"@/games/empty/drive_c/users/player/Documents",
      "~/.wine/drive_c/users/player/Documents/" + kSave},
     {},
     "@/games/empty",
     "~/Documents/Koei/San11/SaveData"},
    {"nothing found: the documents folder all the same",
     {"~/Documents", "~/.local/share/Steam/" + kProton + "/Documents/Koei/San11",
      "~/.wine/drive_c/users/player/Documents"},
     {},
     "",
     "~/Documents/Koei/San11/SaveData"},
};

TEST(SaveDataStartFolder, FindsTheGamesSaveFolder)
{
#ifdef _WIN32
    // The skip returns from the test body, so on Windows the loop below is compiled but not run.
    GTEST_SKIP() << "Proton and Wine prefixes are Linux's; tests/windows checks the Windows search";
#endif
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tag);
        // A new tree for each case, removed at the end of the pass. With a shared one, the
        // SaveData folder the first case puts below ~/Documents would win in every later case.
        QTemporaryDir tmp;
        EXPECT_TRUE(tmp.isValid());
        const QString home = tmp.filePath("home");
        // A sibling of the home, so a search of the home alone cannot reach it. It is found only
        // through libraryfolders.vdf or the Wine prefix passed in.
        const QString other = tmp.filePath("mnt");
        // Takes its string by value because QString::replace changes the string it is called on,
        // and the table is const. An empty string stays empty, which keeps an unset $WINEPREFIX
        // unset.
        const auto place = [&](QString s) { return s.replace("~", home).replace("@", other); };
        // Made explicitly, since the case with only a $WINEPREFIX folder creates nothing below the
        // home.
        QDir().mkpath(home);
        for (const QString& f : c.folders) {
            EXPECT_TRUE(QDir().mkpath(place(f)));
        }
        // Runs after the folders so that each file's parent exists: the vdf case lists its
        // steamapps folder for this. Its content goes through place() too, which turns
        // "@/SteamLibrary" into the real path of the library made above.
        for (const auto& [path, content] : c.files) {
            test::writeFile(place(path), place(content).toUtf8());
        }
        EXPECT_EQ(saveDataStartFolder(home + "/Documents", home, place(c.winePrefix)),
                  place(c.expected));
    }
}

// Works on bytes in memory alone, so the paths named need not exist.
TEST(SteamLibraryFolders, ReadsCurrentAndOlderFiles)
{
    struct VdfCase
    {
        const char* tag;
        // Escaped twice, once for C++ and once for the vdf: four backslashes here are two in the
        // file and one in the expected path.
        QByteArray vdf;
        QStringList expected;
    };
    // A numbered key means different things by depth. In the older format "1" directly below the
    // root holds a path, while in the current one "628070" inside "apps" holds a size, 4096, which
    // must not be listed. Input that ends after the key "path" gives an empty list.
    const std::vector<VdfCase> cases = {
        {"current format, app sizes are not paths",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\"/home/p/.local/share/Steam\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"628070\"\t\"4096\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\"/mnt/games/Steam Library\"\n\t}\n}\n",
         {"/home/p/.local/share/Steam", "/mnt/games/Steam Library"}},
        {"older format with numbered values",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1600000000\"\n"
         "\t\"ContentStatsID\"\t\"-123\"\n\t\"1\"\t\"/mnt/ssd/steam\"\n}\n",
         {"/mnt/ssd/steam"}},
        {"escaped backslashes and quotes, comments",
         "// written by Steam\n\"libraryfolders\" { \"0\" { \"path\" \"D:\\\\Steam \\\"x\\\"\" } }",
         {"D:\\Steam \"x\""}},
        {"empty or broken input", "\"libraryfolders\" { \"0\" { \"path\"", {}},
    };
    for (const VdfCase& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(steamLibraryFolders(c.vdf), c.expected);
    }
}

// The last folder is used only if it exists and lies outside the games' folders.
TEST(ExportStartFolder, TheLastExportElseDocumentsElseHomeButNeverTheGamesFolders)
{
    const struct
    {
        const char* tag;
        QString last; // below the fake home, "" for none
        bool hasDocuments;
        QString expected;
    } cases[] = {
        {"the last export's folder", "~/exports", true, "~/exports"},
        {"none yet: documents", "", true, "~/Documents"},
        {"the last one has gone: documents", "~/gone", true, "~/Documents"},
        {"without documents: home", "", false, "~"},
        {"never inside a Proton prefix",
         "~/.local/share/Steam/" + kProton + "/Documents/Koei/San11/SaveData", true, "~/Documents"},
        {"never inside a Wine prefix", "~/.wine/drive_c/users/player/Desktop", true, "~/Documents"},
        {"never the game's save folder", "~/Documents/" + kSave, true, "~/Documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        QTemporaryDir tmp;
        const QString home = tmp.filePath("home");
        const auto place = [&](QString s) { return s.replace("~", home); };
        QDir().mkpath(home);
        if (c.hasDocuments) {
            QDir().mkpath(home + "/Documents");
        }
        // "~/gone" is the one folder named but not made. The Proton, Wine and save folders do
        // exist, so they are turned down for where they lie and not because they are missing.
        if (!c.last.isEmpty() && c.last != "~/gone") {
            QDir().mkpath(place(c.last));
        }
        EXPECT_EQ(exportDialogStartFolder(place(c.last), home + "/Documents", home),
                  place(c.expected));
    }
}

} // namespace
} // namespace veltrane

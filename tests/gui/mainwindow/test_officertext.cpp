// The names and the biography through the main window, on officer files and code tables on disk:
// stored line breaks survive an edit of the biography, a table entry holding a zero byte ends the
// text in the boxes as it ends the list's, and pasted control characters are refused.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/officerfile/OfficerRecord.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::clickOfficer;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using veltrane::test::writeFile;

namespace {

constexpr int kOfficer = 852;

qsizetype offsetInFile(int officer, const Field& field)
{
    return qsizetype(kHeaderSize + std::size_t(officer - 850) * kRecordSize + field.offset);
}

// Writes `bytes`, zero-padded to the field, into the officer's record in the file.
void writeField(const QString& path, int officer, const Field& field, QByteArray bytes)
{
    bytes.resize(field.size, '\0');
    QByteArray file = readFile(path);
    file.replace(offsetInFile(officer, field), field.size, bytes);
    writeFile(path, file);
}

QByteArray fieldOnDisk(const QString& path, int officer, const Field& field)
{
    return readFile(path).mid(offsetInFile(officer, field), field.size);
}

QByteArray padded(QByteArray bytes, qsizetype size)
{
    bytes.resize(size, '\0');
    return bytes;
}

void moveCursor(QPlainTextEdit* memo, QTextCursor::MoveOperation where)
{
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(where);
    memo->setTextCursor(cursor);
}

} // namespace

TEST(OfficerText, AnEditedBiographyKeepsEveryStoredLineBreak)
{
    MainWindowFixture f;
    writeField(f.officerFilePath, kOfficer, biography, QByteArray("a\rb\nc\r\nd"));
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    ASSERT_NO_FATAL_FAILURE(clickOfficer(w, kOfficer));
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("a\nb\nc\nd"));

    // A line typed before the first and one after the last.
    moveCursor(w.Memo1, QTextCursor::Start);
    QTest::keyClicks(w.Memo1, QStringLiteral("z"));
    QTest::keyClick(w.Memo1, Qt::Key_Return);
    moveCursor(w.Memo1, QTextCursor::End);
    QTest::keyClick(w.Memo1, Qt::Key_Return);
    QTest::keyClicks(w.Memo1, QStringLiteral("e"));
    ASSERT_EQ(w.Memo1->toPlainText(), QStringLiteral("z\na\nb\nc\nd\ne"));
    w.Button1->click(); // 确认
    w.S1Click();

    EXPECT_TRUE(f.dialogs.errors().empty());
    EXPECT_EQ(fieldOnDisk(f.officerFilePath, kOfficer, biography),
              padded("z\r\na\rb\nc\r\nd\r\ne", 500))
        << "the stored breaks as they were, the typed ones CR LF";
}

TEST(OfficerText, ATableEntryWithAZeroEndsTheNameAndTheBiographyText)
{
    MainWindowFixture f;
    // A custom table whose entry for the game code 0x889F is 0x00 0x41: the conversion ends
    // there. Row 0x88 is the file's eighth, second byte 0x9F its column 94.
    const QString table = f.programFolder + QStringLiteral("/jis2gbk.tbl");
    QByteArray entries = readFile(table);
    entries.replace(2 * (188 * 7 + 94), 2, QByteArray("\0A", 2));
    writeFile(table, entries);
    writeField(f.officerFilePath, kOfficer, familyName,
               QByteArray("A\x88\x9F"
                          "B"));
    writeField(f.officerFilePath, kOfficer, biography,
               QByteArray("x\x88\x9F"
                          "y"));
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    ASSERT_NO_FATAL_FAILURE(clickOfficer(w, kOfficer));

    EXPECT_EQ(w.Edit15->text(), QStringLiteral("A")) << "the box ends where the list ends";
    EXPECT_EQ(w.ListView1->currentItem()->text(1), QStringLiteral("A"));
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("xy"));

    // The box takes typing like any other.
    w.Edit15->end(false);
    QTest::keyClicks(w.Edit15, QStringLiteral("C"));
    w.Button1->click(); // 确认
    w.S1Click();
    EXPECT_TRUE(f.dialogs.errors().empty());
    EXPECT_EQ(fieldOnDisk(f.officerFilePath, kOfficer, familyName), padded("AC", 4));
    EXPECT_EQ(fieldOnDisk(f.officerFilePath, kOfficer, biography), padded("x\x88\x9F"
                                                                          "y",
                                                                          500))
        << "the untouched biography keeps its bytes";
}

TEST(OfficerText, PastedControlCharactersAreRefused)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);

    struct Row
    {
        const char* tag;
        QWidget* box;
        QString pasted;
        QString label;
        QString named;
    };
    const Row rows[] = {
        {"TAB in 姓", w.Edit15, QStringLiteral("张\t"), QStringLiteral("姓"),
         QStringLiteral("U+0009")},
        {"LF in 名", w.Edit16, QStringLiteral("飞\n"), QStringLiteral("名"),
         QStringLiteral("U+000A")},
        {"ESC in 字", w.Edit17, QStringLiteral("\x1B") + QStringLiteral("翼"), QStringLiteral("字"),
         QStringLiteral("U+001B")},
        {"DEL in 名", w.Edit16, QStringLiteral("a\x7F"), QStringLiteral("名"),
         QStringLiteral("U+007F")},
        {"U+0001 in 姓", w.Edit15, QStringLiteral("\x01"), QStringLiteral("姓"),
         QStringLiteral("U+0001")},
        {"U+001F in 字", w.Edit17, QStringLiteral("b\x1F"), QStringLiteral("字"),
         QStringLiteral("U+001F")},
        {"TAB in 列传", w.Memo1, QStringLiteral("一行\t两列"), QStringLiteral("列传"),
         QStringLiteral("U+0009")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        ASSERT_NO_FATAL_FAILURE(clickOfficer(w, kOfficer));
        w.Button2->click(); // 取消: the refused paste before is gone
        const OfficerFile before = w.document().image();
        f.dialogs.shown.clear();
        QApplication::clipboard()->setText(r.pasted);
        if (auto* edit = qobject_cast<QLineEdit*>(r.box)) {
            edit->selectAll();
            edit->paste();
            ASSERT_EQ(edit->text(), r.pasted) << "the box holds what was pasted";
        } else {
            w.Memo1->selectAll();
            w.Memo1->paste();
            ASSERT_EQ(w.Memo1->toPlainText(), r.pasted);
        }
        w.Button1->click(); // 确认
        const auto errors = f.dialogs.errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front(),
                  QStringLiteral("“%1”中有无法存入新武将档的字符：%2").arg(r.label, r.named));
        EXPECT_TRUE(w.document().image() == before) << "no byte stored";
    }

    // A biography may hold line breaks.
    ASSERT_NO_FATAL_FAILURE(clickOfficer(w, kOfficer));
    f.dialogs.shown.clear();
    QApplication::clipboard()->setText(QStringLiteral("一行\n两行"));
    w.Memo1->selectAll();
    w.Memo1->paste();
    w.Button1->click();
    EXPECT_TRUE(f.dialogs.errors().empty());
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("一行\n两行"));
}

// 确认 holds what it changes to the rules the file check reports on: through the main window, a
// reference to a custom officer without a name is refused with one error box and no byte
// changed, while values the user left alone keep their bytes even where the check would report
// them.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "core/officerfile/FieldMeaning.h"
#include "support/MainWindowFixture.h"

using namespace veltrane;
using veltrane::test::clickOfficer;
using veltrane::test::MainWindowFixture;
using veltrane::test::readFile;
using veltrane::test::writeFile;

namespace {

constexpr int kOfficer = 852;
constexpr int kUnnamed = 856; // the sample leaves slot 7 without a name

qsizetype offsetInFile(int officer, const Field& field)
{
    return qsizetype(kHeaderSize + std::size_t(officer - 850) * kRecordSize + field.offset);
}

} // namespace

TEST(CommitCheck, AReferenceToAnUnnamedOfficerIsRefusedAtConfirm)
{
    MainWindowFixture f;
    TForm1& w = f.start();
    f.open(f.officerFilePath);
    ASSERT_NO_FATAL_FAILURE(clickOfficer(w, kOfficer));
    const OfficerFile before = w.document().image();

    w.Edit10->setText(QStringLiteral("77"));
    w.ComboBox24->setCurrentIndex(kUnnamed);
    w.Button1->click(); // 确认
    const auto errors = f.dialogs.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), QStringLiteral("“父亲”指向空的武将位置 856。"));
    EXPECT_TRUE(w.document().image() == before) << "no byte stored";
    EXPECT_EQ(w.undoStack().count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.ComboBox24);
    EXPECT_EQ(w.Edit10->text(), QStringLiteral("77")) << "the typing is kept";

    // Given a name, the same officer may be picked.
    w.Button2->click(); // 取消: the refused typing is dropped
    ASSERT_NO_FATAL_FAILURE(clickOfficer(w, kUnnamed));
    w.Edit15->setText(QStringLiteral("王"));
    w.Button1->click();
    ASSERT_NO_FATAL_FAILURE(clickOfficer(w, kOfficer));
    w.ComboBox24->setCurrentIndex(kUnnamed);
    w.Button1->click();
    EXPECT_EQ(f.dialogs.errors().size(), 1u) << "no second error";
    EXPECT_EQ(readU16(w.document().image().record(slotOfOfficer(kOfficer)), father), kUnnamed);
}

TEST(CommitCheck, ValuesLeftAloneKeepTheirBytesWhereTheCheckWouldReportThem)
{
    MainWindowFixture f;
    QByteArray file = readFile(f.officerFilePath);
    const auto put = [&](const Field& field, int value) {
        file[offsetInFile(kOfficer, field)] = char(value & 0xFF);
        if (field.size == 2) {
            file[offsetInFile(kOfficer, field) + 1] = char(value >> 8);
        }
    };
    put(skill, 150);       // outside the list of skills
    put(sex, 5);           // outside the list of sexes
    put(father, 5000);     // no officer
    put(mother, kUnnamed); // an officer without a name
    writeFile(f.officerFilePath, file);

    TForm1& w = f.start();
    f.open(f.officerFilePath);
    ASSERT_NO_FATAL_FAILURE(clickOfficer(w, kOfficer));
    w.Edit10->setText(QStringLiteral("77"));
    w.Button1->click();
    w.S1->trigger();
    EXPECT_TRUE(f.dialogs.errors().empty());

    const QByteArray saved = readFile(f.officerFilePath);
    EXPECT_EQ(std::uint8_t(saved[offsetInFile(kOfficer, leadership)]), 77);
    for (const Field* field : {&skill, &sex, &father, &mother}) {
        EXPECT_EQ(saved.mid(offsetInFile(kOfficer, *field), field->size),
                  file.mid(offsetInFile(kOfficer, *field), field->size))
            << fieldName(*field).toStdString();
    }
}

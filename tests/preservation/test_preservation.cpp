// Byte preservation at scale, through the real main window: thousands of officer files of random
// bytes and random sizes are opened and saved, every officer of some is committed untouched, and
// one field of one officer of others is edited. Only what the user changed, commitMarker and the
// editor's normalisations of a committed record may differ afterwards; the header, the tail and
// every other byte stay as they were.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/officerfile/OfficerRecord.h"
#include "core/textconv/Gbk.h"
#include "gui/form/FormControls.h"
#include "support/MainWindowFixture.h"
#include "support/RandomOfficerFiles.h"

using namespace veltrane;
using veltrane::test::clickOfficer;
using veltrane::test::MainWindowFixture;
using veltrane::test::randomOfficerFile;
using veltrane::test::readFile;
using veltrane::test::writeFile;

namespace {

// The Windows build runs its tests under Wine, where each open and save through the window is
// several times slower: a quarter of the files there, which the Linux run covers in full.
#ifdef _WIN32
constexpr int kPlatformScale = 4;
#else
constexpr int kPlatformScale = 1;
#endif
// Integer division: with a sanitizer scale of 1 and a platform scale of 4 these come to 750, 6 and
// 160 files. A combined scale above 24 would bring kCommitAllFiles to zero, and its test would
// pass having tried nothing.
constexpr int kLoadSaveFiles = 3000 / test::kSanitizerScale / kPlatformScale;
constexpr int kCommitAllFiles = 24 / test::kSanitizerScale / kPlatformScale;
constexpr int kEditFiles = 640 / test::kSanitizerScale / kPlatformScale;

using FC = FormControls;

// The officer-reference fields, which a commit writes back as 0xFFFF where they held 1000.
std::vector<Field> officerFields()
{
    // The order matters: edits() pairs these fields with its combo boxes by position. The six
    // single references come first, then liked and disliked entries in turn, 16 in all for five
    // entries of each.
    std::vector<Field> out{father, mother, spouse, swornSibling1, swornSibling2, compatibleOfficer};
    for (int e = 0; e < kRelationEntries; ++e) {
        out.push_back(relationEntry(likedOfficers, e));
        out.push_back(relationEntry(dislikedOfficers, e));
    }
    return out;
}

// What an untouched commit makes of a record: commitMarker 8, debate bits 0..2 cleared, skill
// 100 ("无") written as 255, an officer reference of 1000 ("无") as 0xFFFF. Nothing else.
void normalise(std::uint8_t* rec)
{
    rec[commitMarker.offset] = 8;
    // Bits 3 to 7, which the five check boxes edit, are kept: 0xAF becomes 0xA8.
    rec[debateSkills.offset] &= 0xF8;
    if (rec[skill.offset] == 100) {
        rec[skill.offset] = 255;
    }
    for (const Field& f : officerFields()) {
        // References are stored low byte first: 1000 is 0x03E8, so the bytes are E8 03. Both must
        // match, or an officer such as 0x02E8 would be overwritten too.
        if (rec[f.offset] == (1000 & 0xFF) && rec[f.offset + 1] == (1000 >> 8)) {
            rec[f.offset] = rec[f.offset + 1] = 0xFF;
        }
    }
}

// Slots count from 1. The non-const data() detaches the array first, so writing through the result
// leaves the array it was copied from as it was. The pointer holds until the array is resized or
// detached again.
std::uint8_t* recordIn(QByteArray& file, int slot)
{
    return reinterpret_cast<std::uint8_t*>(file.data()) + kHeaderSize +
           kRecordSize * std::size_t(slot - 1);
}

// A byte-by-byte account of a difference, for the failure message.
std::string firstDifference(const QByteArray& want, const QByteArray& got)
{
    if (want.size() != got.size()) {
        return "size " + std::to_string(want.size()) + " became " + std::to_string(got.size());
    }
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i] != got[i]) {
            // Turns a file offset into a place in the records: the byte at header size + record
            // size + 3 is slot 2, record offset 3.
            const qsizetype inImage = i - qsizetype(kHeaderSize);
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          "file offset %lld (slot %lld, record offset %lld): %02x became %02x",
                          static_cast<long long>(i),
                          static_cast<long long>(inImage / qsizetype(kRecordSize) + 1),
                          static_cast<long long>(inImage % qsizetype(kRecordSize)),
                          unsigned(std::uint8_t(want[i])), unsigned(std::uint8_t(got[i])));
            return buf;
        }
    }
    return "none";
}

// The tests open a file, may commit officers with Button1Click(), save with S1Click() and compare
// the file on disk with the bytes they expect. GoogleTest builds a new object for each test, so
// the generator starts from the same seed and a test tries the same files whether run alone or
// with the others.
class Preservation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = &f.start();
        path = f.dir.filePath(QStringLiteral("MakeData.s11"));
    }

    // Opens `bytes` as the officer file through the menu command.
    void open(const QByteArray& bytes)
    {
        // The same path serves for each file, and S1Click() saves back to it, so the saved bytes
        // must be read before the next open().
        writeFile(path, bytes);
        f.open(path);
    }
    void expectNoErrorShown()
    {
        // A failed ASSERT leaves just this method, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(f.dialogs.errors().empty()) << f.dialogs.errors().front().toStdString();
    }
    static double seconds(std::chrono::steady_clock::time_point since)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }

    MainWindowFixture f;
    TForm1* w = nullptr;
    QString path;
    std::mt19937_64 random{20261220};
};

TEST_F(Preservation, OpenThenSaveKeepsEveryByteOfThousandsOfRandomFiles)
{
    const auto start = std::chrono::steady_clock::now();
    std::size_t bytesTried = 0;
    for (int i = 0; i < kLoadSaveFiles; ++i) {
        QByteArray bytes = randomOfficerFile(random);
        // The two ends of the size range, once each.
        if (i == 0) {
            bytes.truncate(qsizetype(kMinimumFileSize));
        } else if (i == 1) {
            bytes.resize(qsizetype(test::kLargestRandomFile), 'x');
        }
        open(bytes);
        w->S1Click();
        ASSERT_NO_FATAL_FAILURE(expectNoErrorShown());
        const QByteArray saved = readFile(path);
        ASSERT_EQ(saved, bytes) << "file " << i << ": " << firstDifference(bytes, saved);
        bytesTried += std::size_t(bytes.size());
    }
    std::printf("[ figures  ] %d files, %zu bytes opened and saved, every byte kept, %.1f s\n",
                kLoadSaveFiles, bytesTried, seconds(start));
}

TEST_F(Preservation, CommittingEveryOfficerUntouchedChangesOnlyTheNormalisedBytes)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCommitAllFiles; ++i) {
        const QByteArray bytes = randomOfficerFile(random);
        open(bytes);
        // Each officer is shown by the click and then committed; the file is saved once, after the
        // last, so it holds the effects of all the commits together.
        for (int n = kFirstOfficerNumber; n <= kLastOfficerNumber; ++n) {
            ASSERT_NO_FATAL_FAILURE(clickOfficer(*w, n));
            w->Button1Click();
        }
        ASSERT_NO_FATAL_FAILURE(expectNoErrorShown());
        w->S1Click();
        ASSERT_NO_FATAL_FAILURE(expectNoErrorShown());

        QByteArray expected = bytes;
        // Normalising the slots and nothing outside them leaves the header and the tail to be
        // compared as they were.
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            normalise(recordIn(expected, slot));
        }
        const QByteArray saved = readFile(path);
        ASSERT_EQ(saved, expected) << "file " << i << ": " << firstDifference(expected, saved);
    }
    std::printf("[ figures  ] %d files, %d officers committed untouched, %.1f s\n", kCommitAllFiles,
                kCommitAllFiles * kSlotCount, seconds(start));
}

// One field of one officer, edited through its control.
struct Edit
{
    // Biography must stay last: the random choice of a kind and the perKind array both take
    // Biography + 1 as the number of kinds.
    enum Kind { Number, Index, Aptitude, Skill, Officer, Check, Name, Biography } kind;
    Field field;
    // Pointers to members of the form, at most one of them set, according to the kind. A Biography
    // sets none, as the test goes to Memo1 directly.
    QLineEdit* FC::*edit = nullptr;
    QComboBox* FC::*combo = nullptr;
    QCheckBox* FC::*check = nullptr;
    std::uint8_t mask = 0;
};

std::vector<Edit> edits()
{
    std::vector<Edit> out;
    const std::pair<QLineEdit * FC::*, Field> numbers[] = {
        {&FC::Edit1, generation},   {&FC::Edit2, hat},        {&FC::Edit3, face},
        {&FC::Edit4, coat},         {&FC::Edit5, cloak},      {&FC::Edit6, bracer},
        {&FC::Edit7, boots},        {&FC::Edit8, quiver},     {&FC::Edit9, look8},
        {&FC::Edit10, leadership},  {&FC::Edit11, war},       {&FC::Edit12, intelligence},
        {&FC::Edit13, politics},    {&FC::Edit14, charm},     {&FC::Edit18, birthYear},
        {&FC::Edit19, debutYear},   {&FC::Edit20, deathYear}, {&FC::Edit21, weaponLeft},
        {&FC::Edit22, weaponRight}, {&FC::Edit23, horse},     {&FC::Edit24, compatibility},
        {&FC::Edit25, bloodline},
    };
    for (const auto& [edit, field] : numbers) {
        out.push_back({Edit::Number, field, edit});
    }
    const std::pair<QComboBox * FC::*, Field> indices[] = {
        {&FC::ComboBox1, sex},
        {&FC::ComboBox3, leadershipGrowth},
        {&FC::ComboBox4, warGrowth},
        {&FC::ComboBox5, intelligenceGrowth},
        {&FC::ComboBox6, politicsGrowth},
        {&FC::ComboBox7, charmGrowth},
        {&FC::ComboBox8, debateTopic},
        {&FC::ComboBox9, righteousness},
        {&FC::ComboBox10, ambition},
        {&FC::ComboBox11, recruitPreference},
        {&FC::ComboBox19, personality},
        {&FC::ComboBox20, voice},
        {&FC::ComboBox21, tone},
        {&FC::ComboBox22, hanAttitude},
        {&FC::ComboBox12, strategy},
        {&FC::ComboBox23, homeAttachment},
    };
    for (const auto& [combo, field] : indices) {
        out.push_back({Edit::Index, field, nullptr, combo});
    }
    const std::pair<QComboBox * FC::*, Field> aptitudes[] = {
        {&FC::ComboBox13, spearAptitude},    {&FC::ComboBox14, halberdAptitude},
        {&FC::ComboBox15, crossbowAptitude}, {&FC::ComboBox16, cavalryAptitude},
        {&FC::ComboBox17, siegeAptitude},    {&FC::ComboBox18, navyAptitude},
    };
    for (const auto& [combo, field] : aptitudes) {
        out.push_back({Edit::Aptitude, field, nullptr, combo});
    }
    out.push_back({Edit::Skill, skill, nullptr, &FC::ComboBox2});
    const std::vector<Field> refs = officerFields();
    // In the order of officerFields(): ComboBox28 is the compatible officer, then 31 and 36 the
    // first liked and disliked entries, 32 and 37 the second. A field added there needs its box
    // here, as the loop below runs over the fields.
    QComboBox* FC::*const refBoxes[] = {
        &FC::ComboBox24, &FC::ComboBox25, &FC::ComboBox26, &FC::ComboBox29,
        &FC::ComboBox30, &FC::ComboBox28, &FC::ComboBox31, &FC::ComboBox36,
        &FC::ComboBox32, &FC::ComboBox37, &FC::ComboBox33, &FC::ComboBox38,
        &FC::ComboBox34, &FC::ComboBox39, &FC::ComboBox35, &FC::ComboBox40,
    };
    for (std::size_t i = 0; i < refs.size(); ++i) {
        out.push_back({Edit::Officer, refs[i], nullptr, refBoxes[i]});
    }
    QCheckBox* FC::*const checks[] = {&FC::CheckBox1, &FC::CheckBox2, &FC::CheckBox3,
                                      &FC::CheckBox4, &FC::CheckBox5};
    for (int b = 0; b < 5; ++b) {
        // Bits 0x08 to 0x80, the ones an untouched commit keeps.
        out.push_back(
            {Edit::Check, debateSkills, nullptr, nullptr, checks[b], std::uint8_t(0x08 << b)});
    }
    out.push_back({Edit::Name, familyName, &FC::Edit15});
    out.push_back({Edit::Name, givenName, &FC::Edit16});
    out.push_back({Edit::Name, styleName, &FC::Edit17});
    out.push_back({Edit::Biography, biography});
    return out;
}

TEST_F(Preservation, EditingOneFieldChangesOnlyThatFieldAndTheCommittedRecord)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Edit> all = edits();
    // Characters the shipped tables store, and ASCII.
    QStringList storable;
    for (QChar c : QStringLiteral("张飞关羽刘备曹操孙权赵云诸葛亮吕布貂蝉秦岚司马澈")) {
        const QByteArray gbk = toGbk(QString(c)).bytes;
        // The first GBK byte is the high one, so D5 C5 asks for 0xD5C5. Characters the tables
        // cannot store are dropped, as the edits below expect their text back unchanged.
        if (w->codeTables().canStore(
                std::uint16_t(std::uint8_t(gbk[0]) << 8 | std::uint8_t(gbk[1])))) {
            storable << QString(c);
        }
    }
    // Guards against tables that store few of these characters, which would leave the edits below
    // testing little but ASCII.
    ASSERT_GE(storable.size(), 10);
    for (char c = 'a'; c <= 'z'; ++c) {
        storable << QString(QChar(c));
    }
    // Draws a length from 1 to maxBytes and adds characters until the next would not fit. Chinese
    // characters and line breaks count as two bytes, letters as one. With a length of 3, two
    // Chinese characters in a row give just the first; with a length of 1, a Chinese character
    // drawn first gives an empty text.
    const auto text = [&](int maxBytes, bool lines) {
        QString t;
        int bytes = 0;
        const int length = 1 + int(random() % std::uint64_t(maxBytes));
        while (true) {
            QString c = lines && random() % 10 == 0
                            ? QStringLiteral("\n")
                            : storable[int(random() % std::uint64_t(storable.size()))];
            const int width = c == QStringLiteral("\n") || c[0].unicode() >= 0x80 ? 2 : 1;
            if (bytes + width > length) {
                return t;
            }
            t += c;
            bytes += width;
        }
    };

    int perKind[Edit::Biography + 1] = {};
    for (int i = 0; i < kEditFiles; ++i) {
        const QByteArray bytes = randomOfficerFile(random);
        open(bytes);
        const int slot = 1 + int(random() % kSlotCount);
        // Each kind of control as often as any other, then one of its fields.
        const auto kind = Edit::Kind(random() % (Edit::Biography + 1));
        std::vector<const Edit*> ofKind;
        for (const Edit& candidate : all) {
            if (candidate.kind == kind) {
                ofKind.push_back(&candidate);
            }
        }
        const Edit& e = *ofKind[random() % ofKind.size()];
        ++perKind[e.kind];
        ASSERT_NO_FATAL_FAILURE(clickOfficer(*w, officerOfSlot(slot)));

        // The expectation is the untouched commit with the edit laid over it. rec points into
        // expected, so the writes below go straight into it.
        QByteArray expected = bytes;
        std::uint8_t* rec = recordIn(expected, slot);
        normalise(rec);
        QString typed;
        // Low byte first, and for a one-byte field the high part is dropped: 1000 in a two-byte
        // field becomes E8 03.
        const auto put16 = [&](unsigned v) {
            rec[e.field.offset] = std::uint8_t(v & 0xFF);
            if (e.field.size == 2) {
                rec[e.field.offset + 1] = std::uint8_t(v >> 8);
            }
        };
        switch (e.kind) {
        case Edit::Number: {
            // The whole range of the field's width, 0 to 255 or 0 to 65535, both ends included.
            const unsigned v = unsigned(random() % (e.field.size == 2 ? 65536u : 256u));
            (w->*e.edit)->setText(QString::number(v));
            put16(v);
            break;
        }
        case Edit::Index:
        case Edit::Aptitude:
        case Edit::Skill:
        case Edit::Officer: {
            QComboBox* box = w->*e.combo;
            const int item = int(random() % unsigned(box->count()));
            box->setCurrentIndex(item);
            // For most lists the item number is what gets stored. The aptitude lists run the other
            // way, item 0 storing 3 and item 3 storing 0, and the items for none, 100 in skills
            // and 1000 in officers, store 255 and 0xFFFF.
            unsigned v = unsigned(item);
            if (e.kind == Edit::Aptitude) {
                v = unsigned(3 - item);
            } else if (e.kind == Edit::Skill && item == 100) {
                v = 255;
            } else if (e.kind == Edit::Officer && item == 1000) {
                v = 0xFFFF;
            }
            put16(v);
            break;
        }
        case Edit::Check: {
            QCheckBox* box = w->*e.check;
            box->setChecked(!box->isChecked());
            // Flips the bit as toggling flips the box, so the starting state need not be known.
            rec[debateSkills.offset] ^= e.mask;
            break;
        }
        case Edit::Name:
            typed = text(4, false);
            (w->*e.edit)->setText(typed);
            break;
        case Edit::Biography:
            typed = text(500, true);
            w->Memo1->setPlainText(typed);
            break;
        }
        w->Button1Click();
        ASSERT_NO_FATAL_FAILURE(expectNoErrorShown());
        w->S1Click();
        ASSERT_NO_FATAL_FAILURE(expectNoErrorShown());
        const QByteArray saved = readFile(path);

        if (e.kind == Edit::Name || e.kind == Edit::Biography) {
            // The text's bytes are the field's to decide; every byte outside it is accounted.
            const qsizetype at =
                qsizetype(kHeaderSize + kRecordSize * std::size_t(slot - 1) + e.field.offset);
            // Takes the field's own bytes from the saved file, so the comparison at the end cannot
            // fail on them. What they mean is checked by opening the file again and reading the
            // text back from the control.
            for (qsizetype k = 0; k < e.field.size; ++k) {
                expected[at + k] = saved[at + k];
            }
            open(saved);
            ASSERT_NO_FATAL_FAILURE(clickOfficer(*w, officerOfSlot(slot)));
            const QString shown =
                e.kind == Edit::Name ? (w->*e.edit)->text() : w->Memo1->toPlainText();
            EXPECT_EQ(shown, typed) << "file " << i << ", " << e.field.name;
        }
        ASSERT_EQ(saved, expected) << "file " << i << ", slot " << slot << ", " << e.field.name
                                   << ": " << firstDifference(expected, saved);
    }
    // The counts show whether a kind was hardly tried: 640 files over eight kinds make about 80 of
    // each.
    std::printf("[ figures  ] %d files, one field of one officer edited each (numbers %d, "
                "lists %d, aptitudes %d, skills %d, officers %d, check boxes %d, names %d, "
                "biographies %d), %.1f s\n",
                kEditFiles, perKind[Edit::Number], perKind[Edit::Index], perKind[Edit::Aptitude],
                perKind[Edit::Skill], perKind[Edit::Officer], perKind[Edit::Check],
                perKind[Edit::Name], perKind[Edit::Biography], seconds(start));
}

} // namespace

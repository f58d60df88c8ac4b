#include "core/document/FileCheck.h"

#include <cstring>

#include "core/officerfile/FieldMeaning.h"
#include "core/officerfile/OfficerFile.h"
#include "core/officerfile/RosterNames.h"
#include "core/officerfile/ValueCheck.h"

namespace veltrane {

QStringList fileProblems(const QByteArray& bytes, const CodeTables& tables)
{
    QStringList out;
    const qsizetype usual = qsizetype(kMinimumFileSize);
    if (bytes.size() < usual) {
        out.append(
            QStringLiteral("文件只有 %1 字节，短于新武将档（%2 字节），游戏和编辑器都无法读取")
                .arg(bytes.size())
                .arg(usual));
        return out;
    }
    if (bytes.size() > usual) {
        out.append(QStringLiteral("文件有 %1 字节，比通常的新武将档（%2 字节）多 %3 字节")
                       .arg(bytes.size())
                       .arg(usual)
                       .arg(bytes.size() - usual));
    }
    OfficerFile file;
    std::memcpy(file.bytes().data(), bytes.constData() + kHeaderSize, kImageSize);
    // Only an officer with a problem is named, so names are converted as they are needed.
    const RosterLookup roster(file, tables);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const ConstOfficerRecord rec = file.record(slot);
        if (!isNamedOfficer(rec)) {
            continue;
        }
        QString named;
        const auto who = [&] {
            if (named.isNull()) {
                named = roster.numbered(officerOfSlot(slot));
            }
            return named;
        };
        for (const FieldMeaning& m : kFieldMeanings) {
            if (const auto problem = valueProblem(file, rec, m, tables)) {
                out.append(who() + u'：' + problem->about(m.label));
            }
        }
    }
    return out;
}

} // namespace veltrane

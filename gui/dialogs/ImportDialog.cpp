/*
 * Previews an import: takes one or two finished readings of a document and shows what the chosen
 * one would change. The constructor builds the change tree and the problem list, and showChosen()
 * shows one and hides the other, depending on whether the reading from chosen() is good. Toggling
 * the checkbox switches readings and runs showChosen() again, which works everything out afresh
 * from now_ and that reading's image. The dialog itself changes no records; it only ends accepted
 * or rejected, with chosen() naming the reading to apply.
 */
#include "gui/dialogs/ImportDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/document/Changes.h"
#include "core/officerfile/RosterNames.h"

namespace veltrane {

// `now` and `tables` are kept as references and read again at each toggle, so both must outlive
// the dialog. The two readings are moved in and owned here.
ImportDialog::ImportDialog(const QString& source, const OfficerFile& now, const CodeTables& tables,
                           ImportResult own, std::optional<ImportResult> intoSelected,
                           const QString& selectedTitle, QWidget* parent)
    : QDialog(parent), now_(now), tables_(tables), own_(std::move(own)),
      intoSelected_(std::move(intoSelected))
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("导入武将"));
    resize(760, 520);

    auto* layout = new QVBoxLayout(this);
    auto* from = new QLabel(QStringLiteral("来源：%1").arg(source), this);
    from->setTextInteractionFlags(Qt::TextSelectableByMouse);
    from->setWordWrap(true);
    layout->addWidget(from);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ImportSummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    tree_ = new ChangesTree(QStringLiteral("现在"), QStringLiteral("导入后"),
                            ChangesTree::Title::WithCount, this);
    tree_->setObjectName(QStringLiteral("ImportTree"));
    layout->addWidget(tree_, 1);

    problems_ = new QPlainTextEdit(this);
    problems_->setObjectName(QStringLiteral("ImportProblems"));
    problems_->setReadOnly(true);
    problems_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(problems_, 1);

    // Only a document of one officer can go elsewhere; the exchange library refuses more.
    const bool offerSlot =
        intoSelected_ && intoSelected_->ok() &&
        !(own_.ok() && own_.officers.size() == 1 &&
          own_.officers.front().number == intoSelected_->officers.front().number);
    // Hidden when both readings put the one officer at the same number: a document for 851 with
    // 851 selected gives no choice, with 870 selected it does. It is also offered when only the
    // reading into the selected slot is good.
    intoSelectedBox_ = new QCheckBox(QStringLiteral("导入到所选武将 %1").arg(selectedTitle), this);
    intoSelectedBox_->setObjectName(QStringLiteral("ImportIntoSelected"));
    intoSelectedBox_->setVisible(offerSlot);
    // Disabled as well as hidden because chosen() tests isEnabled(). Visibility would not do: a
    // child widget does not count as visible until its window is shown, and chosen() already runs
    // in this constructor.
    intoSelectedBox_->setEnabled(offerSlot);
    connect(intoSelectedBox_, &QCheckBox::toggled, this, [this] { showChosen(); });
    layout->addWidget(intoSelectedBox_);

    auto* buttons = new QDialogButtonBox(this);
    import_ = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("ImportButton"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Has to come last, since it uses the labels, the tree, the checkbox and the button made
    // above.
    showChosen();
}

const ImportResult& ImportDialog::chosen() const
{
    // The dereference relies on the box being enabled only when intoSelected_ holds a good
    // reading.
    return intoSelectedBox_->isEnabled() && intoSelectedBox_->isChecked() ? *intoSelected_ : own_;
}

void ImportDialog::showChosen()
{
    const ImportResult& result = chosen();
    tree_->clear();
    problems_->clear();
    // Reset before the early return, so a reading with problems reports 0 changed officers.
    changedOfficers_ = 0;
    if (!result.ok()) {
        QStringList lines;
        for (const ImportProblem& p : result.problems) {
            lines.append(p.text());
        }
        problems_->setPlainText(lines.join(QLatin1Char('\n')));
        summary_->setText(QStringLiteral("文件有 %1 处错误，无法导入，新武将档不会改动：")
                              .arg(result.problems.size()));
        tree_->hide();
        problems_->show();
        import_->setEnabled(false);
        return;
    }

    // Two rosters, because the import may rename officers: values from now_ are named by `before`,
    // values from the imported image by `after`.
    const RosterNames before(now_, tables_);
    const RosterNames after(result.image, tables_);
    std::vector<FieldChange> changes;
    int unchanged = 0;
    for (const ImportedOfficer& o : result.officers) {
        const int slot = slotOfOfficer(o.number);
        const std::vector<FieldChange> rows = fieldChanges(
            o.number, now_.record(slot), result.image.record(slot), tables_, before, after);
        // An officer whose fields all equal the present ones adds no rows and is only counted.
        if (rows.empty()) {
            ++unchanged;
            continue;
        }
        ++changedOfficers_;
        changes.insert(changes.end(), rows.begin(), rows.end());
    }
    tree_->fill(changes, [&before](int number) { return before.numbered(number); });
    tree_->collapseAll();
    QString text =
        changedOfficers_ > 0
            ? QStringLiteral("将改动 %1 名武将（展开可看各项改动）").arg(changedOfficers_)
            : QStringLiteral("文件中的武将与现在的完全相同，没有可导入的改动");
    // With three officers in the document, one of them identical, the text says 2 change and adds
    // that 1 does not. When none changes, the sentence above already says so.
    if (changedOfficers_ > 0 && unchanged > 0) {
        text += QStringLiteral("；另有 %1 名武将没有改动").arg(unchanged);
    }
    summary_->setText(text);
    problems_->hide();
    tree_->show();
    import_->setEnabled(changedOfficers_ > 0);
}

} // namespace veltrane

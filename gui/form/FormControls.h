// The controls of the main window's editor form, by their form names. The main window creates
// them (its layout table) and derives from this struct; the editor's bindings reach them through
// member pointers, so a misspelt control fails to compile.
#pragma once

// Holds one pointer for each widget of the editor form, null until the window creates it, and
// lists the choice boxes that refer to officers. Tables elsewhere name a control by a member
// pointer such as &FormControls::Edit1, a compile-time constant that form.*member turns into the
// widget of a live form. kFormBindings ties members to record fields this way, and kChoiceBoxes
// ties ComboBox1 to ComboBox23 to their fixed lists. The widget classes are only declared here, so
// code that calls into a widget includes its Qt header itself.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace veltrane {

// The pointers are plain and the struct deletes nothing. Code that reaches a control through the
// tables must run after that control is created, since until then the lookup yields null.
struct FormControls
{
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QGroupBox* GroupBox9 = nullptr;
    QGroupBox* GroupBox10 = nullptr;
    QGroupBox* GroupBox11 = nullptr;

    // The officer list: a report view whose column 0 is the caption ("编号").
    QTreeWidget* ListView1 = nullptr;

    // The numbers do not follow the record: kFormBindings goes from Edit9 to Edit21, Edit22 and
    // Edit23 before Edit10. Take the order from its rows, not from the names.
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QLineEdit* Edit13 = nullptr;
    QLineEdit* Edit14 = nullptr;
    QLineEdit* Edit15 = nullptr;
    QLineEdit* Edit16 = nullptr;
    QLineEdit* Edit17 = nullptr;
    QLineEdit* Edit18 = nullptr;
    QLineEdit* Edit19 = nullptr;
    QLineEdit* Edit20 = nullptr;
    QLineEdit* Edit21 = nullptr;
    QLineEdit* Edit22 = nullptr;
    QLineEdit* Edit23 = nullptr;
    QLineEdit* Edit24 = nullptr;
    QLineEdit* Edit25 = nullptr;

    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    QComboBox* ComboBox8 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    QComboBox* ComboBox10 = nullptr;
    QComboBox* ComboBox11 = nullptr;
    QComboBox* ComboBox12 = nullptr;
    QComboBox* ComboBox13 = nullptr;
    QComboBox* ComboBox14 = nullptr;
    QComboBox* ComboBox15 = nullptr;
    QComboBox* ComboBox16 = nullptr;
    QComboBox* ComboBox17 = nullptr;
    QComboBox* ComboBox18 = nullptr;
    QComboBox* ComboBox19 = nullptr;
    QComboBox* ComboBox20 = nullptr;
    QComboBox* ComboBox21 = nullptr;
    QComboBox* ComboBox22 = nullptr;
    QComboBox* ComboBox23 = nullptr;
    QComboBox* ComboBox24 = nullptr;
    QComboBox* ComboBox25 = nullptr;
    QComboBox* ComboBox26 = nullptr;
    // The numbering jumps from 26 to 28, so a box cannot be found by counting; the tables name
    // each member.
    QComboBox* ComboBox28 = nullptr;
    QComboBox* ComboBox29 = nullptr;
    QComboBox* ComboBox30 = nullptr;
    QComboBox* ComboBox31 = nullptr;
    QComboBox* ComboBox32 = nullptr;
    QComboBox* ComboBox33 = nullptr;
    QComboBox* ComboBox34 = nullptr;
    QComboBox* ComboBox35 = nullptr;
    QComboBox* ComboBox36 = nullptr;
    QComboBox* ComboBox37 = nullptr;
    QComboBox* ComboBox38 = nullptr;
    QComboBox* ComboBox39 = nullptr;
    QComboBox* ComboBox40 = nullptr;

    // Each box is bound to one bit of the same field, rising with its number from 0x08 for
    // CheckBox1 to 0x80 for CheckBox5. A mask of 0x28 thus covers CheckBox1 and CheckBox3.
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;

    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Image1 = nullptr; // the portrait picture, 64 x 80

    QPushButton* Button1 = nullptr; // "确认"
    QPushButton* Button2 = nullptr; // "取消"
    QPushButton* Button3 = nullptr; // "选择头像"
};

// The sixteen officer-reference boxes, in the order every rename walks them.
inline constexpr QComboBox* FormControls::*kOfficerBoxes[] = {
    &FormControls::ComboBox24, &FormControls::ComboBox25, &FormControls::ComboBox26,
    &FormControls::ComboBox28, &FormControls::ComboBox29, &FormControls::ComboBox30,
    &FormControls::ComboBox31, &FormControls::ComboBox32, &FormControls::ComboBox33,
    &FormControls::ComboBox34, &FormControls::ComboBox35, &FormControls::ComboBox36,
    &FormControls::ComboBox37, &FormControls::ComboBox38, &FormControls::ComboBox39,
    &FormControls::ComboBox40,
};

} // namespace veltrane

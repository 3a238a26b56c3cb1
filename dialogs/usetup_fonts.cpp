// The options dialog's tab "Шрифт": each word kind's font and background colour, with a preview.
#include "dialogs/usetup.h"
#include "dialogs/usetup_parts.h"

#include "dialogs/fontdialog.h"
#include "dialogs/kindfont.h"
#include "model/deck/trainermodel.h"
#include "platform/modal.h"
#include "widgets/colorcombobox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using setupform::makeLabel;
using setupform::setColors;

// The group box fills the page through a layout, but its children keep fixed coordinates. Each
// kind's controls come from one row of the table, and the loop stores the new widgets through the
// row's member pointers.
void TSetupForm::createFontTab(QWidget* page) {
    GroupBox6 = new QGroupBox(QStringLiteral(" Шрифт "), page);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* layout = new QVBoxLayout(page); // the box fills the tab
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox6);
    struct Row {
        const char* heading;
        int headingTop;
        QPushButton** button;
        const char* buttonName;
        int buttonTop, fontLabelTop;
        TColorComboBox** picker;
        const char* pickerName;
        int pickerTop, colorLabelTop;
        QLabel** preview;
        const char* previewName;
        int previewTop;
    };
    // The rows repeat the same pattern about 75 pixels apart. Only the tops differ; every left and
    // width is shared in the loop.
    const Row rows[] = {
        {"Иероглифы:", 16, &BitBtn3, "BitBtn3", 31, 36, &JapColorCB, "JapColorCB", 58, 61, &FLab1,
         "FLab1", 20},
        {"Кана:", 91, &BitBtn4, "BitBtn4", 105, 110, &KanaColorCB, "KanaColorCB", 132, 135, &FLab2,
         "FLab2", 96},
        {"Переводы:", 167, &BitBtn5, "BitBtn5", 182, 188, &TransColorCB, "TransColorCB", 210, 213,
         &FLab3, "FLab3", 171},
    };
    for (const Row& r : rows) {
        auto* heading = new QLabel(QString::fromUtf8(r.heading), GroupBox6);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        heading->setGeometry(10, r.headingTop, 136, 13);
        makeLabel(GroupBox6, QStringLiteral("Шрифт:"), 10, r.fontLabelTop);
        auto* button = new QPushButton(QStringLiteral("Установить"), GroupBox6);
        button->setObjectName(QString::fromLatin1(r.buttonName));
        button->setGeometry(56, r.buttonTop, 86, 25);
        *r.button = button;
        makeLabel(GroupBox6, QStringLiteral("Цвет:"), 10, r.colorLabelTop);
        auto* picker = new TColorComboBox(GroupBox6);
        picker->setObjectName(QString::fromLatin1(r.pickerName));
        picker->setGeometry(56, r.pickerTop, 86, 20);
        // All three pickers go to the same handler, which redraws all three previews.
        connect(picker, &TColorComboBox::OnChange, this, &TSetupForm::JapColorCBChange);
        *r.picker = picker;
        // The preview sits in a lowered bevel one pixel wider than itself.
        auto* bevel = new QFrame(GroupBox6);
        bevel->setFrameShape(QFrame::Panel);
        bevel->setFrameShadow(QFrame::Sunken);
        // The bevel is one pixel wider than the preview on each side: 151 to 378, against the
        // label's 152 to 377.
        bevel->setGeometry(151, r.previewTop, 227, 65);
        auto* preview = new QLabel(GroupBox6);
        preview->setObjectName(QString::fromLatin1(r.previewName));
        preview->setGeometry(152, r.previewTop, 225, 65);
        preview->setAlignment(Qt::AlignCenter);
        preview->setWordWrap(true);
        // Needed so the background colour that setColors puts in the palette is actually painted.
        preview->setAutoFillBackground(true);
        *r.preview = preview;
    }
    // Connected after the loop, because BitBtn3 to BitBtn5 stay null until the loop has stored
    // them.
    connect(BitBtn3, &QPushButton::clicked, this, &TSetupForm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TSetupForm::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TSetupForm::BitBtn5Click);
}

// The dialog starts from the kind's current font. If it is not accepted, the font is left
// untouched and the preview is not redrawn.
void TSetupForm::chooseFont(KindFont& font) {
    FontDialog dialog(this);
    dialog.setChoice(
        {font.Name, font.Size, font.Color, font.Bold, font.Italic, font.Underline, font.StrikeOut});
    if (platform::execModal(dialog) != QDialog::Accepted)
        return;
    // The kind's font changes at once: a later Cancel of this dialog keeps it.
    const FontChoice c = dialog.choice();
    font.Name = c.Name;
    font.Size = c.Size;
    font.Color = c.Color;
    font.Bold = c.Bold;
    font.Italic = c.Italic;
    font.Underline = c.Underline;
    font.StrikeOut = c.StrikeOut;
    UpdateFontPreview();
}

void TSetupForm::BitBtn3Click() {
    chooseFont(m_model.kindStyle(wkKanji).Font);
}

void TSetupForm::BitBtn4Click() {
    chooseFont(m_model.kindStyle(wkKana).Font);
}

void TSetupForm::BitBtn5Click() {
    chooseFont(m_model.kindStyle(wkTranslation).Font);
}

void TSetupForm::JapColorCBChange() {
    UpdateFontPreview();
}

// Each label gets its kind's font, a fixed sample text and the font's colour for the text. The
// background comes from the picker, so the order of the table's entries does not matter.
void TSetupForm::UpdateFontPreview() {
    const struct {
        QLabel* lab;
        TWordKind kind;
        const char* text;
        TColorComboBox* picker;
    } previews[] = {{FLab1, wkKanji, "平野", JapColorCB},
                    {FLab3, wkTranslation, "равнина", TransColorCB},
                    {FLab2, wkKana, "へいや", KanaColorCB}};
    for (const auto& p : previews) {
        const KindFont& font = m_model.kindStyle(p.kind).Font;
        // Font attributes come from the model through toQFont. Font changes are already stored,
        // while the background colour is still only in the picker.
        p.lab->setFont(toQFont(font));
        p.lab->setText(QString::fromUtf8(p.text));
        // The picker's colour, not yet the kind's: the preview shows what OK would store.
        setColors(p.lab, p.picker->ColorValue(), font.Color);
    }
}

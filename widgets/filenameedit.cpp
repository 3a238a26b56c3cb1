/*
 * A one-line field with a square browse button at its right end; the button or Alt+Down runs a
 * file-open dialog and puts the chosen path in the field. A name with a space is stored in double
 * quotes, and FileName strips them again. browse builds the dialog from the filter, the default
 * extension and the current name, which goes through the resolver when one is set. While the
 * dialog runs, the browsing flag keeps focusOutEvent from raising OnExit. placeButton runs again
 * on every resize and style change so the button stays inside the frame.
 */
#include "widgets/filenameedit.h"

#include "platform/filedialog.h"
#include "platform/modal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr QChar Quote = u'"';

bool isQuoted(const QString& s) {
    // The size check comes first, so a lone quote character does not count as quoted.
    return s.size() >= 2 && s.front() == Quote && s.back() == Quote;
}

} // namespace

TFilenameEdit::TFilenameEdit(QWidget* parent) : QLineEdit(parent), m_button(new QToolButton(this)) {
    m_button->setObjectName(QStringLiteral("BrowseBtn"));
    // Clicking the button leaves the focus in the field, so leaving the field is not signalled.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this));
    connect(m_button, &QToolButton::clicked, this, &TFilenameEdit::browse);
    placeButton();
}

QString TFilenameEdit::FileName() const {
    const QString t = text();
    // A quoted text such as "\"a b\"" gives a b; any other text is returned unchanged.
    return isQuoted(t) ? t.mid(1, t.size() - 2) : t;
}

void TFilenameEdit::setFileName(const QString& name) {
    // A name that is already quoted is kept as it is, so quotes are never doubled.
    if (name.contains(u' ') && !isQuoted(name))
        setText(Quote + name + Quote);
    else
        setText(name);
}

QStringList TFilenameEdit::nameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Parts are read two at a time, and a description with no pattern part after it is dropped.
    // For example, "SB files (*.sb)|*.sb|All" gives only "SB files (*.sb)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // The description usually repeats its patterns in parentheses; the dialog reads the
        // patterns from there, so they are replaced by the pair's own.
        if (description.endsWith(u')')) {
            const qsizetype open = description.lastIndexOf(u'(');
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // For the part " *.sb; *.*", this gives the patterns "*.sb" and "*".
            patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
        }
        // A pair with an empty pattern part still gets an entry, and that entry matches every
        // file.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        result << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

void TFilenameEdit::browse() {
    QFileDialog dialog(this);
    platform::prepareFileDialog(dialog);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(m_acceptNewNames ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = nameFilters(m_filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    dialog.setDefaultSuffix(m_defaultExt);

    const QString name = FileName();
    if (!name.isEmpty()) {
        // Without a resolver, a relative name is taken against the process's current directory.
        const QFileInfo info(m_resolve ? m_resolve(name) : name);
        const QDir folder = info.absoluteDir();
        if (folder.exists()) {
            dialog.setDirectory(folder);
            // A name that ends in a separator names a folder, not a file.
            if (!info.fileName().isEmpty())
                dialog.selectFile(info.fileName());
        }
    }

    // The flag is raised only for the modal run, so the focus moving to the dialog raises no
    // OnExit.
    m_browsing = true;
    const int result = platform::execModal(dialog);
    m_browsing = false;
    if (result == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        setFileName(QDir::toNativeSeparators(dialog.selectedFiles().front()));
        // setText clears the modified flag, so it is set again here.
        setModified(true);
    }
    // The focus comes back to the field whether or not a file was chosen.
    setFocus(Qt::OtherFocusReason);
}

void TFilenameEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_browsing || event->reason() == Qt::PopupFocusReason ||
        event->reason() == Qt::ActiveWindowFocusReason)
        return;
    emit OnExit();
}

void TFilenameEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        browse();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TFilenameEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

bool TFilenameEdit::event(QEvent* event) {
    // The base class handles the event first, so style() already returns the new style.
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::StyleChange) {
        m_button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this));
        placeButton();
    }
    return handled;
}

// The button fills the inside of the frame at the right end, as wide as it is high; the text
// stops short of it.
void TFilenameEdit::placeButton() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The side is clamped at 0 for very low fields. For example, a height of 24 with a frame of 2
    // gives a side of 20 and a button at width minus 22.
    const int side = std::max(height() - 2 * frame, 0);
    m_button->setGeometry(width() - frame - side, frame, side, side);
    // The icon is at most 16x16. With a side of 18 it shrinks to 14x14.
    m_button->setIconSize(QSize(16, 16).boundedTo(QSize(side - 4, side - 4)));
    setTextMargins(0, 0, side, 0);
}

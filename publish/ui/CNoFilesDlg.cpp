/*
 * Builds the "Selected no files" dialog: an information icon at the top left beside the question,
 * and below them the don't-show box and an OK button. OK is the only control connected to accept,
 * so any other way of closing the dialog makes it rejected, while dontShowAgain reads the box
 * whichever way it ended.
 */
#include "publish/ui/CNoFilesDlg.h"

#include "publish/ui/DialogUnits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace razo {

CNoFilesDlg::CNoFilesDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Selected no files"));

    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    // The icon is sized by the style's message-box metric, so it matches standard message boxes.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    picture->setAlignment(Qt::AlignTop);
    top->addWidget(picture);
    // Stretch 1 gives the question all the width the icon leaves.
    top->addWidget(
        new QLabel(QStringLiteral("You selected no files.\nDo you want to upload all the files in this directory?"),
                   this),
        1);

    auto* bottom = new QHBoxLayout;
    m_dontShow = new QCheckBox(QStringLiteral("Don't show this message next time"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // OK as the default button lets Enter accept.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(m_dontShow, 1);
    bottom->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // 262 by 60 dialog units, never smaller than the size hint: with an average character width of
    // 6 and a height of 16 pixels, that is 393 by 120 pixels.
    resize(dialogUnitsToPixels(*this, 262, 60).expandedTo(sizeHint()));
}

bool CNoFilesDlg::dontShowAgain() const { return m_dontShow->isChecked(); }

} // namespace razo

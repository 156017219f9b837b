/*
 * Builds the web server settings form for one project folder and moves values between its widgets
 * and a WebServerConfig. The constructor lays out two columns of group boxes and a bottom row,
 * while addEdit and addCheck register each edit or check box under its configuration key in
 * m_edits or m_checks. showValues then fills them from LoadWebServerConfig, values() reads them
 * and the parity list back through ConfigDialogFields, and accept() closes only after
 * SaveWebServerConfig succeeds. The two maps plus m_parity are the only link between widgets and
 * fields, so a widget created any other way is neither loaded nor saved.
 */
#include "config/ui/CWebServerConfigDlg.h"

#include "config/ConfigDialogFields.h"
#include "platform/ui/HelpPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace razo {

// m_folder is kept so that accept() saves to the same folder the constructor loaded from; m_box is
// only handed on to SaveWebServerConfig.
CWebServerConfigDlg::CWebServerConfigDlg(const QString& projectFolder, MessageBox& box, QWidget* parent)
    : QDialog(parent), m_folder(projectFolder), m_box(box)
{
    setWindowTitle(QStringLiteral("Web Server Configuration"));
    auto* groups = new QWidget(this);
    auto* columns = new QHBoxLayout(groups);
    columns->setContentsMargins(0, 0, 0, 0);
    // Building the columns also fills m_edits, m_checks and m_parity, which showValues at the end
    // of the constructor relies on.
    columns->addWidget(buildLeftColumn());
    columns->addWidget(buildRightColumn());

    auto* bottom = new QHBoxLayout;
    // The DEBUG switch lives outside any group box but is registered in m_checks like the others,
    // so the same loops load and save it.
    addCheck(bottom, QStringLiteral("Enable Debug Messages"), QStringLiteral("DEBUG"));
    bottom->addStretch();
    // OK, Cancel, Help in this order on every desktop (a button box would
    // follow the desktop's own order, and the tab order with it).
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    ok->setDefault(true);
    // &QDialog::accept is virtual, so OK still runs the override below and saves; Enter in any
    // edit does the same because OK is the default button.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { openHelpPage(); });
    for (QPushButton* button : {ok, cancel, help})
        bottom->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scrollableOnSmallScreens(groups));
    layout->addLayout(bottom);
    showValues(LoadWebServerConfig(m_folder));
}

QWidget* CWebServerConfigDlg::scrollableOnSmallScreens(QWidget* groups)
{
    // A window manager fits a dialog bigger than the screen into it, and the
    // layouts then squeeze every label under its edit. The groups keep the
    // size they need inside a scroll area, which only scrolls when the
    // screen is too small for them (large fonts, small screens).
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // the tab order is the fields'
    area->setWidgetResizable(true);
    area->setWidget(groups);
    // The smallest size at which every form row keeps its label beside its edit.
    QSize needed = groups->minimumSizeHint();
    if (const QScreen* shown = screen()) {
        // Room for the title bar, the margins and the button row.
        const QSize room = shown->availableGeometry().size() * 0.85;
        // A cut width brings a horizontal bar that takes height, so that height is added first;
        // otherwise the bar would cover the bottom of the groups.
        if (needed.width() > room.width())
            needed.rheight() += area->horizontalScrollBar()->sizeHint().height();
        if (needed.height() > room.height())
            needed.rwidth() += area->verticalScrollBar()->sizeHint().width();
        // Example: needing 700 by 1000 with room 1632 by 918, only the height is too big, the
        // width grows by the vertical bar (say 15, to 715) and the result is 715 by 918.
        needed = needed.boundedTo(room);
    }
    // The dialog cannot be made smaller than this; any remaining shortfall is scrolled.
    area->setMinimumSize(needed);
    return area;
}

QLineEdit* CWebServerConfigDlg::addEdit(QFormLayout* form, const QString& label, const QString& key)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(key);
    // Wide enough for an address or a mask whole, in whatever font.
    const QFontMetrics metrics(edit->font());
    // Measured from the edit's own font, so a larger font widens the field instead of cutting the
    // text; every edit, ports and page names included, gets this width.
    edit->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("255.255.255.255")) +
                          2 * metrics.averageCharWidth());
    form->addRow(label, edit);
    // QMap::insert replaces an existing key, so a second widget under the same key would leave the
    // first one neither loaded nor saved.
    m_edits.insert(key, edit);
    return edit;
}

QCheckBox* CWebServerConfigDlg::addCheck(QLayout* layout, const QString& label, const QString& key)
{
    auto* check = new QCheckBox(label, this);
    check->setObjectName(key);
    layout->addWidget(check);
    m_checks.insert(key, check);
    return check;
}

QWidget* CWebServerConfigDlg::buildLeftColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tcp = new QGroupBox(QStringLiteral("TCP/IP Settings"), column);
    auto* tcpForm = new QFormLayout(tcp);
    addEdit(tcpForm, QStringLiteral("IP Address"), QStringLiteral("IP"));
    addEdit(tcpForm, QStringLiteral("Gateway IP Address"), QStringLiteral("GATE"));
    addEdit(tcpForm, QStringLiteral("Network Mask"), QStringLiteral("NETMASK"));
    addEdit(tcpForm, QStringLiteral("Window Size"), QStringLiteral("SLIDE"));
    addEdit(tcpForm, QStringLiteral("TCP activity in seconds"), QStringLiteral("ACTIVITY"));
    addEdit(tcpForm, QStringLiteral("Time for ACK in seconds"), QStringLiteral("TIMER"));
    addEdit(tcpForm, QStringLiteral("Re-transmisson tries"), QStringLiteral("RETRIES"));
    addEdit(tcpForm, QStringLiteral("Listen Port"), QStringLiteral("PORT"));
    layout->addWidget(tcp);

    auto* security = new QGroupBox(QStringLiteral("Web Security"), column);
    auto* securityForm = new QFormLayout(security);
    addEdit(securityForm, QStringLiteral("Username"), QStringLiteral("USER"));
    addEdit(securityForm, QStringLiteral("Password"), QStringLiteral("PASSWORD"));
    auto* note = new QLabel(QStringLiteral("IMPORTANT: Username and Password are transmitted as plain text and can be "
                                           "captured by network sniffers."),
                            security);
    note->setWordWrap(true);
    securityForm->addRow(note);
    layout->addWidget(security);
    layout->addStretch();
    return column;
}

QWidget* CWebServerConfigDlg::buildRightColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* com = new QGroupBox(QStringLiteral("COM Port settings"), column);
    auto* comForm = new QFormLayout(com);
    addEdit(comForm, QStringLiteral("Baud Rate"), QStringLiteral("BAUD"));
    // The parity list is kept outside the key maps and handled by name in showValues and values().
    m_parity = new QComboBox(this);
    m_parity->setObjectName(QStringLiteral("PARITY"));
    // Only the list position is read and written, so this list's order must match what parityIndex
    // and setParityIndex expect.
    m_parity->addItems(ConfigDialogFields::parityChoices());
    comForm->addRow(QStringLiteral("Parity"), m_parity);
    layout->addWidget(com);

    auto* peripherals = new QGroupBox(QStringLiteral("Peripherals"), column);
    auto* peripheralsLayout = new QVBoxLayout(peripherals);
    addCheck(peripheralsLayout, QStringLiteral("Initialize 4-bit LCD"), QStringLiteral("LCD"));
    addCheck(peripheralsLayout, QStringLiteral("I2C Slave"), QStringLiteral("I2CSLAVERCV"));
    addCheck(peripheralsLayout, QStringLiteral("Enable 4x4 keypad"), QStringLiteral("KEY4X4"));
    layout->addWidget(peripherals);

    auto* http = new QGroupBox(QStringLiteral("HTTP Server Settings"), column);
    auto* httpForm = new QFormLayout(http);
    addEdit(httpForm, QStringLiteral("Default page"), QStringLiteral("INDEX"));
    addEdit(httpForm, QStringLiteral("Error Page"), QStringLiteral("NOTFOUND"));
    layout->addWidget(http);

    auto* ftp = new QGroupBox(QStringLiteral("FTP Server Settings"), column);
    auto* ftpForm = new QFormLayout(ftp);
    addEdit(ftpForm, QStringLiteral("Login"), QStringLiteral("FTP_LOGIN"));
    addEdit(ftpForm, QStringLiteral("Password"), QStringLiteral("FTP_PASSWORD"));
    addEdit(ftpForm, QStringLiteral("Listen Port"), QStringLiteral("FTP_PORT"));
    addEdit(ftpForm, QStringLiteral("Data Port"), QStringLiteral("FTP_DATAPORT"));
    layout->addWidget(ftp);
    layout->addStretch();
    return column;
}

void CWebServerConfigDlg::showValues(const WebServerConfig& config)
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(ConfigDialogFields::text(config, it.key()));
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        it.value()->setChecked(ConfigDialogFields::isOn(config, it.key()));
    m_parity->setCurrentIndex(ConfigDialogFields::parityIndex(config));
}

WebServerConfig CWebServerConfigDlg::values() const
{
    // Starts from a default WebServerConfig, so a field no widget covers gets its default rather
    // than the value loaded at open.
    WebServerConfig config;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        ConfigDialogFields::setText(config, it.key(), it.value()->text());
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        ConfigDialogFields::setOn(config, it.key(), it.value()->isChecked());
    ConfigDialogFields::setParityIndex(config, m_parity->currentIndex());
    return config;
}

void CWebServerConfigDlg::accept()
{
    // SaveWebServerConfig has shown its message when a file could not be
    // written; the dialog stays open with the user's input.
    if (SaveWebServerConfig(m_folder, values(), m_box))
        QDialog::accept();
}

} // namespace razo

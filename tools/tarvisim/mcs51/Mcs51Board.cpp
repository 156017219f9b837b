/*
 * Models the 8051 board by routing each received byte to one of three dialogues. The T89C51Rx2
 * boot loader and the PIC helper share the code image; the disk loader uses the disk image. Once a
 * 0xA5 handshake at 115200 starts a disk session, it owns the line until the port closes.
 * Otherwise, on TESSEL the PIC sees bytes until an accepted set type 2 turns on pass-through, and
 * an 'R' at the PIC's rate ends it. Closing the port or changing the rate restarts or resets the
 * pieces as shown.
 */
#include "Mcs51Board.h"

#include <charconv>
#include <string_view>

namespace {

// 64 KB code image.
constexpr std::size_t CodeSize = 0x10000;
constexpr std::size_t DefaultDiskSize = 0x80000; // 512 KB
constexpr int DiskBaud = 115200;
constexpr uint8_t DiskHandshake = 0xA5;
constexpr uint8_t HandOver = 'R';
// The only rates accepted for rate= and pic=.
constexpr int Rates[] = {115200, 57600, 38400, 28800, 19200, 9600, 4800};

bool parseRate(std::string_view text, int &rate)
{
    int value = 0;
    // The whole text must be one decimal number from Rates ("14400" fails); on failure rate is
    // left unchanged.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    for (int r : Rates) {
        if (r == value) {
            rate = value;
            return true;
        }
    }
    return false;
}

} // namespace

bool Mcs51Board::parseSettings(const std::string &settings, Config &config, std::string &error)
{
    std::string_view rest = settings;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        // A trailing comma ends the loop cleanly, but an empty item such as in
        // "rate=9600,,chip=t89" has an empty key and is rejected.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        size_t eq = item.find('=');
        std::string_view key = item.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
        bool ok = false;
        if (key == "rate")
            ok = parseRate(value, config.loaderBaud);
        else if (key == "pic")
            ok = (value == "19200" || value == "9600") && parseRate(value, config.picBaud);
        else if (key == "chip" && (value == "at89s53" || value == "t89")) {
            config.chip = value == "t89" ? PicHelper::Chip::T89C51Rx2 : PicHelper::Chip::AtmelS53;
            ok = true;
        }
        if (!ok) {
            error = "bad 8051 board setting '" + std::string(item) + "'";
            return false;
        }
    }
    return true;
}

// m_code and m_disk are declared before the dialogues, so they exist when the references are
// passed, although they are opened only in create.
Mcs51Board::Mcs51Board(const Config &config)
    : m_config(config),
      m_loader(m_code, config.loaderBaud),
      m_pic(m_code, config.chip, config.picBaud),
      m_diskLoader(m_disk)
{
}

std::unique_ptr<BoardModel> Mcs51Board::create(Config config, const BoardOptions &options, std::string &error)
{
    if (!parseSettings(options.settings, config, error))
        return nullptr;
    // new is used because the constructor is private.
    std::unique_ptr<Mcs51Board> board(new Mcs51Board(config));
    if (!board->m_code.open(options.flashPath, CodeSize, 0xFF, error))
        return nullptr;
    // A disk size of 0 means 512 KB.
    std::size_t diskSize = options.diskSize ? options.diskSize : DefaultDiskSize;
    if (!board->m_disk.open(options.diskPath, diskSize, 0xFF, error))
        return nullptr;
    return board;
}

std::unique_ptr<BoardModel> Mcs51Board::createTessel2(const BoardOptions &options, std::string &error)
{
    // TESSEL2 uses the Config defaults: no PIC, T89C51Rx2, loader at 115200.
    return create(Config{}, options, error);
}

std::unique_ptr<BoardModel> Mcs51Board::createTessel(const BoardOptions &options, std::string &error)
{
    Config config;
    config.withPic = true;
    config.chip = PicHelper::Chip::AtmelS53;
    return create(config, options, error);
}

void Mcs51Board::onByte(uint8_t byte, Link &link)
{
    if (m_diskSession) {
        m_diskLoader.onByte(byte, link);
        return;
    }
    const bool picHasLine = m_config.withPic && !m_passThrough;
    // The handshake counts only at 115200 with both other dialogues idle; the 0xA5 is passed on so
    // the disk loader sees it too.
    if (byte == DiskHandshake && link.baud() == DiskBaud && m_loader.idle() && m_pic.idle()) {
        link.trace("mcs51: disk loader");
        m_diskSession = true;
        m_diskLoader.reset();
        m_diskLoader.onByte(byte, link);
        return;
    }
    if (picHasLine) {
        // A true return means set type 2 was accepted, so the T89C51Rx2 boot loader starts from
        // scratch.
        if (m_pic.onByte(byte, link)) {
            link.trace("mcs51: PIC passes the line to the T89C51Rx2");
            m_passThrough = true;
            m_loader.restart();
        }
        return;
    }
    // Outside these conditions an 'R' is ordinary data for the boot loader.
    if (m_config.withPic && byte == HandOver && link.baud() == m_pic.baud() && m_loader.idle()) {
        link.trace("mcs51: line handed back to the PIC");
        m_passThrough = false;
        m_pic.resetFrame();
        return;
    }
    // Reached on TESSEL2 always, and on TESSEL only during pass-through.
    m_loader.onByte(byte, link);
}

void Mcs51Board::onBaudChange(int baud, Link &)
{
    m_loader.lineRateChanged(baud);
    // A partly received PIC frame is dropped, since its bytes came at the old rate.
    m_pic.resetFrame();
}

// The PIC keeps its mode over a reopen; the T89C51Rx2 restarts.
void Mcs51Board::onPortClosed(Link &)
{
    // m_passThrough is left as it is.
    m_diskSession = false;
    m_diskLoader.reset();
    m_loader.restart();
    m_pic.resetFrame();
}

void Mcs51Board::flush()
{
    // Both images are synced together.
    m_code.sync();
    m_disk.sync();
}

// What the program tells the system about itself: the Windows resource script configured
// into the build tree (version record and icon resources), and the application's name,
// version and desktop file name, which must agree with what the packages install.
#include "bytes.h"
#include "program.h"
#include "qt/window.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

quint16 U16(const QByteArray &b, qsizetype at)
{
    return rt::LittleEndian({reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())}).u16(std::size_t(at));
}

// The statements of a resource script that matter here. The VERSIONINFO header keys go in
// as they are ("FILEOS"), the LANGUAGE statement as "LANGUAGE"; each VALUE under its block path
// ("StringFileInfo/040A04B0/ProductName"). Raw resources "ID TYPE \"file\"" go to `raw`.
struct ResourceScript {
    QMap<QString, QString> entries;
    struct Raw {
        int id, type;
        QString file;
    };
    QList<Raw> raw;
    QString error;
};

QString Unquote(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith('"') && s.endsWith('"'))
        s = s.mid(1, s.size() - 2);
    return s;
}

ResourceScript Parse(const QString &text)
{
    static const QRegularExpression rawRe(R"re(^(\d+)\s+(\d+)\s+"([^"]+)"$)re");
    static const QRegularExpression headerRe(R"re(^(FILEVERSION|PRODUCTVERSION|FILEFLAGSMASK|FILEFLAGS|FILEOS|FILETYPE|FILESUBTYPE)\s+(.+)$)re");
    static const QRegularExpression blockRe(R"re(^BLOCK\s+"([^"]*)"$)re");
    static const QRegularExpression valueRe(R"re(^VALUE\s+"([^"]*)"\s*,\s*(.+)$)re");
    static const QRegularExpression languageRe(R"re(^LANGUAGE\s+(.+?)(\s*//.*)?$)re");
    ResourceScript rs;
    QStringList path;         // open blocks
    QString pendingBlock;     // a BLOCK waits for its BEGIN
    bool inVersion = false;
    int depth = 0;
    for (QString line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith("//") || line.startsWith('#'))
            continue;
        QRegularExpressionMatch m;
        if ((m = rawRe.match(line)).hasMatch() && depth == 0) {
            rs.raw.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)});
        } else if ((m = languageRe.match(line)).hasMatch() && depth == 0) {
            rs.entries.insert("LANGUAGE", m.captured(1).remove(' '));
        } else if (line == "VS_VERSION_INFO VERSIONINFO") {
            inVersion = true;
        } else if (inVersion && depth == 0 && (m = headerRe.match(line)).hasMatch()) {
            rs.entries.insert(m.captured(1), m.captured(2).remove(' '));
        } else if ((m = blockRe.match(line)).hasMatch()) {
            pendingBlock = m.captured(1);
        } else if (line == "BEGIN") {
            ++depth;
            if (depth > 1) {
                if (pendingBlock.isNull())
                    rs.error = "BEGIN without BLOCK";
                path.append(pendingBlock);
                pendingBlock = QString();
            }
        } else if (line == "END") {
            if (depth == 0)
                rs.error = "END without BEGIN";
            else if (--depth > 0)
                path.removeLast();
        } else if ((m = valueRe.match(line)).hasMatch()) {
            // A quoted text keeps its spaces; a list of numbers loses them.
            const QString value = m.captured(2).trimmed();
            rs.entries.insert((path + QStringList{m.captured(1)}).join('/'),
                              value.startsWith('"') ? Unquote(value) : QString(value).remove(' '));
        } else {
            rs.error = "unexpected line: " + line;
        }
    }
    if (depth != 0)
        rs.error = "unbalanced BEGIN/END";
    return rs;
}

} // namespace

class TstRelease : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void versionRecord_data();
    void versionRecord();
    void iconResources();
    void identity();

private:
    ResourceScript rc;
};

void TstRelease::initTestCase()
{
    rc = Parse(QString::fromUtf8(ReadAll(TORVALEN_RC)));
    QVERIFY2(rc.error.isEmpty(), qPrintable(rc.error));
}

void TstRelease::versionRecord_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const char *rows[][2] = {
        {"FILEVERSION", TORVALEN_RC_VERSION},
        {"PRODUCTVERSION", TORVALEN_RC_VERSION},
        {"FILEOS", "VOS__WINDOWS32"},
        {"FILETYPE", "VFT_APP"},
        {"LANGUAGE", "0x0A,0x01"}, // Spanish, Spain: 0x040A for every resource
        {"StringFileInfo/040A04B0/FileDescription", "TORVALEN"},
        {"StringFileInfo/040A04B0/FileVersion", TORVALEN_VERSION_TEXT},
        {"StringFileInfo/040A04B0/ProductVersion", TORVALEN_VERSION_TEXT},
        {"StringFileInfo/040A04B0/ProductName", "TORVALEN"},
        {"StringFileInfo/040A04B0/InternalName", "TORVALEN"},
        {"StringFileInfo/040A04B0/OriginalFilename", "torvalen.exe"},
        {"StringFileInfo/040A04B0/CompanyName", TORVALEN_PUBLISHER},
        {"StringFileInfo/040A04B0/LegalCopyright", TORVALEN_COPYRIGHT},
        {"VarFileInfo/Translation", "0x040A,1200"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << row[1];
}

void TstRelease::versionRecord()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QVERIFY2(rc.entries.contains(key), qPrintable("missing " + key));
    QCOMPARE(rc.entries.value(key), value);
}

// Group 1 names images 30001 to 30008, each of which is there; put back together as an icon
// file, they give the shell icon byte for byte: the program icon's three images, then every
// size Windows shows up to 256 px, that one PNG-compressed.
void TstRelease::iconResources()
{
    constexpr int kIcon = 3, kGroupIcon = 14;
    QMap<int, QString> images;
    QString groupFile;
    for (const ResourceScript::Raw &r : rc.raw) {
        if (r.type == kIcon) {
            QVERIFY2(!images.contains(r.id), "an image number used twice");
            images.insert(r.id, r.file);
        } else if (r.type == kGroupIcon) {
            QCOMPARE(r.id, 1);
            QVERIFY2(groupFile.isEmpty(), "more than one icon group");
            groupFile = r.file;
        }
    }
    const QList<int> numbers{30001, 30002, 30003, 30004, 30005, 30006, 30007, 30008};
    QCOMPARE(images.keys(), numbers);
    QVERIFY(!groupFile.isEmpty());

    const QByteArray group = ReadAll(groupFile);
    QVERIFY(group.size() >= 6);
    const int count = U16(group, 4);
    QCOMPARE(group.size(), 6 + 14 * count);

    QByteArray ico = group.left(6);
    QByteArray data;
    quint32 offset = 6 + 16 * quint32(count);
    QList<int> named, sizes;
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = group.mid(6 + 14 * i, 14);
        const int id = U16(entry, 12);
        named.append(id);
        sizes.append(uchar(entry[0]) ? uchar(entry[0]) : 256);
        QVERIFY2(images.contains(id), qPrintable(QString("group names missing image %1").arg(id)));
        const QByteArray image = ReadAll(images.value(id));
        QCOMPARE(image.startsWith("\x89PNG\r\n\x1a\n"), sizes.last() == 256);
        const quint32 size = U16(entry, 8) | quint32(U16(entry, 10)) << 16;
        QCOMPARE(quint32(image.size()), size);
        ico += entry.left(12);
        for (int k = 0; k < 4; ++k)
            ico += char((offset >> (8 * k)) & 0xFF);
        offset += size;
        data += image;
    }
    QCOMPARE(named, numbers);
    QCOMPARE(sizes, (QList<int>{32, 32, 16, 24, 48, 64, 128, 256}));
    QVERIFY(ico + data == ReadAll(TORVALEN_SHELL_ICO));
    // The program icon's own images come first, unchanged.
    const QByteArray program = ReadAll(TORVALEN_ICON_ICO);
    QCOMPARE(U16(program, 4), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(group.mid(6 + 14 * i, 12), program.mid(6 + 16 * i, 12));
}

// Desktops find the window's entry and icons by the desktop file name; what the program
// says of its name and version agrees with its version record.
void TstRelease::identity()
{
    rt::qt::PrepareApplication(*qApp, torvalen::Program().identity);
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(TORVALEN_APP_ID));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(TORVALEN_VERSION_TEXT));
    QCOMPARE(QCoreApplication::applicationVersion(),
             rc.entries.value("StringFileInfo/040A04B0/ProductVersion"));
    QCOMPARE(QCoreApplication::applicationName(), rc.entries.value("StringFileInfo/040A04B0/ProductName"));
    // The licence names the same holder as the version record.
    const QStringList licence = QString::fromUtf8(ReadAll(TORVALEN_LICENSE)).split('\n');
    QVERIFY(licence.contains(rc.entries.value("StringFileInfo/040A04B0/LegalCopyright")));
}

QTEST_MAIN(TstRelease)
#include "tst_release.moc"

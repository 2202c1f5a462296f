// The minimal COM: GUIDs in registry form, the registry file, and a real server
// file registered by the real corvane-regsvr and created by class identifier.

#include "shell/com/InprocServer.h"
#include "shell/com/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace com;

// The interface has external linkage: in an anonymous namespace a unit that only
// calls it sees no class implementing it, and the compiler takes every call for dead.
constexpr CLSID CLSID_Counter = GuidOf("{6A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");

// Declared as in the test server, with Next as the one method past IUnknown, so that calls through
// this interface reach the server's Counter::Next at the same slot.
struct ICounter : IUnknown {
    // The same interface identifier that the server writes under HKEY_CLASSES_ROOT\Interface,
    // which the server test reads back as "ICounter".
    static constexpr IID iid = GuidOf("{11112222-3333-4444-5555-666677778888}");
    virtual int Next() = 0;
};

namespace {

// Points the registry at a fresh configuration folder for the length of a test.
class RegistryFixture : public ::testing::Test
{
protected:
    // Every registry call in a test resolves its file under XDG_CONFIG_HOME, so pointing that
    // variable at the temporary folder isolates each test; the earlier value is kept for TearDown.
    void SetUp() override
    {
        // Without a valid temporary folder, the tests would read and write the registry of the
        // real configuration folder.
        ASSERT_TRUE(m_config.isValid());
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    // Runs corvane-regsvr with the same configuration folder.
    int regsvr(const QStringList& args, QString* out = nullptr)
    {
        // The child process inherits this process's environment, so corvane-regsvr writes to the
        // same registry file that Registry:: reads in the test.
        QProcess p;
        p.start(QStringLiteral(CORVANE_REGSVR), args);
        // A run that takes more than 30 seconds counts as a failure with -1, like a crash.
        if (!p.waitForFinished(30000))
            return -1;
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        // A crash gives -1, so only a normal exit can match the 0, 1 or 2 that the tests expect.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The configuration folder for one test; the registry file written during the test lies inside
    // it.
    QTemporaryDir m_config;
    // The value of XDG_CONFIG_HOME before SetUp, put back by TearDown.
    QByteArray m_previous;
};

using ComRegistry = RegistryFixture;
using ComServer = RegistryFixture;

} // namespace

TEST(ComGuid, ParsesAndFormatsTheRegistryForm)
{
    const auto g = ParseGuid(QStringLiteral("{2344818f-de19-45e6-9479-11c28c445cc0}"));
    ASSERT_TRUE(g);
    // Data1 is the first group read as one 32-bit number; Data4[0] is the 0x94 that starts the
    // fourth group, and Data4[7] is the final C0.
    EXPECT_EQ(g->Data1, 0x2344818Fu);
    EXPECT_EQ(g->Data2, 0xDE19);
    EXPECT_EQ(g->Data3, 0x45E6);
    EXPECT_EQ(g->Data4[0], 0x94);
    EXPECT_EQ(g->Data4[7], 0xC0);
    // Parsing accepts lower case, and formatting always gives upper case inside braces.
    EXPECT_EQ(FormatGuid(*g), QStringLiteral("{2344818F-DE19-45E6-9479-11C28C445CC0}"));
    EXPECT_EQ(*g, GuidOf("{2344818F-DE19-45E6-9479-11C28C445CC0}"));

    // In order, the rejected forms are: no braces, a short last group, a non-hexadecimal G, a
    // missing dash, a missing closing brace, an empty text, and a valid GUID with a trailing
    // character.
    for (const char* bad : {"2344818F-DE19-45E6-9479-11C28C445CC0", "{2344818F-DE19-45E6-9479-11C28C445CC}",
                            "{2344818F-DE19-45E6-9479-11C28C445CCG}", "{2344818FDDE19-45E6-9479-11C28C445CC0}",
                            "{2344818F-DE19-45E6-9479-11C28C445CC0", "", "{00000000-0000-0000-0000-000000000000}x"})
        EXPECT_FALSE(ParseGuid(QString::fromLatin1(bad))) << bad;
}

TEST_F(ComRegistry, KeysAreCaseInsensitivePathsWithTextValues)
{
    // The registry file lies under the fixture's folder, in a Corvane subfolder.
    EXPECT_TRUE(Registry::filePath().startsWith(m_config.path() + QStringLiteral("/Corvane/")));
    const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32");
    // An empty name sets the key's default value, which value() reads back when it is given only
    // the key.
    ASSERT_TRUE(Registry::setValue(key, QString(), QStringLiteral("/x/y.so")));
    ASSERT_TRUE(Registry::setValue(key, QStringLiteral("ThreadingModel"), QStringLiteral("Apartment")));
    // The value holds a line break, a bracketed line and a backslash, so the file format has to
    // escape them; otherwise "[not a key]" would be read back as a key of its own.
    ASSERT_TRUE(Registry::setValue(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{B}"), QStringLiteral("Odd"),
                                   QStringLiteral("line1\n[not a key]\\end")));

    // Case is ignored in key paths here and in value names on the next line.
    EXPECT_EQ(Registry::value(key.toLower()), QStringLiteral("/x/y.so"));
    EXPECT_EQ(Registry::value(key, QStringLiteral("threadingmodel")), QStringLiteral("Apartment"));
    EXPECT_EQ(Registry::value(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{B}"), QStringLiteral("Odd")),
              QStringLiteral("line1\n[not a key]\\end"));
    EXPECT_FALSE(Registry::value(key, QStringLiteral("Missing")));
    // Writing a value below CLSID\{A} created every parent key along the path.
    EXPECT_TRUE(Registry::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{A}"))); // parents exist too
    // subKeys lists only the direct children, in the case in which they were written.
    EXPECT_EQ(Registry::subKeys(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID")),
              (QStringList{QStringLiteral("{A}"), QStringLiteral("{B}")}));

    // Removing a key takes everything below it and nothing beside it.
    ASSERT_TRUE(Registry::deleteKey(QStringLiteral("HKEY_CLASSES_ROOT\\clsid\\{a}")));
    // Deleting {A} also removed InprocServer32 beneath it, while the sibling {B} remains.
    EXPECT_FALSE(Registry::keyExists(key));
    EXPECT_FALSE(Registry::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{A}")));
    EXPECT_TRUE(Registry::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{B}")));
    // Deleting a key that does not exist still reports success.
    EXPECT_TRUE(Registry::deleteKey(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{never}")));
}

TEST_F(ComRegistry, OnlyARegularFileOfSaneSizeIsReadAndNothingElseIsReplaced)
{
    const QString path = Registry::filePath();
    const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{A}");
    const QByteArray entry = "[HKEY_CLASSES_ROOT\\CLSID\\{A}]\n@=found\n";
    // Each case leaves at the registry path something that the registry must neither read nor
    // replace.
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"a file larger than 16 MiB",
         [&] {
             QFile f(path);
             // A readable entry is written first, so a registry that ignored the size limit would
             // find "found"; resize then pads the file to 17 MiB.
             return f.open(QIODevice::WriteOnly) && f.write(entry) == entry.size() && f.resize(17 * 1024 * 1024);
         }},
        // (No device here: a registry that wrote through the link would replace it.)
        {"a named pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
    };
    // The Corvane folder has to exist before a case can create its file there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file is removed first, because mkfifo fails when the path already
        // exists.
        QFile::remove(path);
        ASSERT_TRUE(c.make());
        // Taken before the registry calls, so that comparing with after shows that the pipe is
        // still not a file and the large file has kept its 17 MiB.
        const QFileInfo before(path);
        EXPECT_FALSE(Registry::value(key));
        EXPECT_TRUE(Registry::subKeys(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID")).isEmpty());
        // A write refuses to proceed rather than replace the unreadable file with a new one.
        EXPECT_FALSE(Registry::setValue(key, QStringLiteral("Other"), QStringLiteral("x")));
        const QFileInfo after(path);
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
    }
}

TEST_F(ComServer, RegsvrRegistersTheServerAndClassesAreCreatedByIdentifier)
{
    const QString server = QStringLiteral(CORVANE_TEST_SERVER);
    QString out;
    // On failure, the tool's combined output is printed.
    ASSERT_EQ(regsvr({server}, &out), 0) << qPrintable(out);

    const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{6A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
    EXPECT_EQ(Registry::value(key), QStringLiteral("Corvane test counter"));
    // The default value of InprocServer32 is the server path exactly as it was given to
    // corvane-regsvr.
    EXPECT_EQ(Registry::value(key + QStringLiteral("\\InprocServer32")), server);
    EXPECT_EQ(Registry::value(key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    EXPECT_EQ(Registry::value(key + QStringLiteral("\\ProgID")), QStringLiteral("CorvaneTest.Counter"));
    // The class's TypeLib value is the server's LIBID_Counter, and the library key on the next
    // line maps version 1.0 to the same path.
    EXPECT_EQ(Registry::value(key + QStringLiteral("\\TypeLib")), QStringLiteral("{0F1E2D3C-4B5A-4968-8776-655443322110}"));
    EXPECT_EQ(Registry::value(QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\{0F1E2D3C-4B5A-4968-8776-655443322110}\\1.0\\0\\linux")),
              server);
    EXPECT_EQ(Registry::value(QStringLiteral("HKEY_CLASSES_ROOT\\Interface\\{11112222-3333-4444-5555-666677778888}")),
              QStringLiteral("ICounter"));

    CLSID viaProgId;
    // The ProgID resolves through the HKEY_CLASSES_ROOT\CorvaneTest.Counter key, which
    // unregistering removes.
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("CorvaneTest.Counter"), &viaProgId), S_OK);
    EXPECT_EQ(viaProgId, CLSID_Counter);

    ComPtr<ICounter> counter;
    // Creation loads the file named under InprocServer32 and obtains its class factory through
    // DllGetClassObject.
    ASSERT_EQ(CoCreateInstance(CLSID_Counter, nullptr, ICounter::iid, counter.put()), S_OK);
    // Counter starts at 0 and pre-increments, so successive calls return 1 and then 2.
    EXPECT_EQ(counter->Next(), 1);
    EXPECT_EQ(counter->Next(), 2);
    ComPtr<IUnknown> unk = counter.as<IUnknown>();
    EXPECT_TRUE(unk);
    ComPtr<IClassFactory> notOffered;
    // Counter answers only IUnknown and ICounter; any other request returns E_NOINTERFACE and
    // nulls the out pointer.
    EXPECT_EQ(counter->QueryInterface(IClassFactory::iid, notOffered.put()), E_NOINTERFACE);
    EXPECT_FALSE(notOffered);
    // Aggregation is not offered by our factories.
    ComPtr<ICounter> aggregated;
    // A non-null outer unknown asks for aggregation, which the factory refuses.
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, unk.get(), ICounter::iid, aggregated.put()), CLASS_E_NOAGGREGATION);

    // Unregistering removes the class, its ProgID and its library.
    ASSERT_EQ(regsvr({QStringLiteral("/u"), server}, &out), 0) << qPrintable(out);
    EXPECT_FALSE(Registry::keyExists(key));
    EXPECT_FALSE(Registry::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\CorvaneTest.Counter")));
    EXPECT_FALSE(Registry::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\{0F1E2D3C-4B5A-4968-8776-655443322110}")));
    ComPtr<ICounter> gone;
    // With the CLSID key gone, creation reports that the class is not registered, which differs
    // from a registered file that is missing.
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, ICounter::iid, gone.put()), REGDB_E_CLASSNOTREG);
    // An unknown ProgID gives CO_E_CLASSSTRING.
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("CorvaneTest.Counter"), &viaProgId), CO_E_CLASSSTRING);
}

TEST_F(ComServer, RegsvrReportsFilesThatAreNoServers)
{
    QString out;
    // Exit code 1 means that the file given could not be used as a server.
    EXPECT_EQ(regsvr({m_config.filePath(QStringLiteral("missing.so"))}, &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("does not exist"))) << qPrintable(out);

    // A loadable library without the entry points.
    QFile notAServer(m_config.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(notAServer.open(QIODevice::WriteOnly));
    notAServer.write("not a library");
    notAServer.close();
    // A text file cannot be loaded as a shared library, so the tool stops before it looks for any
    // entry point.
    EXPECT_EQ(regsvr({notAServer.fileName()}, &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("could not be loaded"))) << qPrintable(out);

    // Exit code 2 covers usage errors: no arguments at all, or an unknown switch such as /x.
    EXPECT_EQ(regsvr({}), 2);
    EXPECT_EQ(regsvr({QStringLiteral("/x"), QStringLiteral("a.so")}), 2);
    // None of the failed runs created the registry file.
    EXPECT_FALSE(QFile::exists(Registry::filePath()));

    // A class whose registered file is gone.
    ASSERT_TRUE(Registry::setValue(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{6A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}\\InprocServer32"),
                                   QString(), m_config.filePath(QStringLiteral("gone.so"))));
    ComPtr<ICounter> c;
    // The key exists but its file does not, so creation reports CO_E_DLLNOTFOUND rather than
    // REGDB_E_CLASSNOTREG.
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, ICounter::iid, c.put()), CO_E_DLLNOTFOUND);
}

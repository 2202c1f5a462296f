#include "updater/UpdaterSettings.h"

#include "core/Settings.h"
#include "core/modINI.h"
#include "platform/VersionInfo.h"
#include "updater/PackageSignature.h"

namespace UpdaterSettings {

namespace {
QString read(const char* key, const QString& fallback)
{
    return ReadINI(QString::fromLatin1(Section), QString::fromLatin1(key), fallback, SettingsFile).trimmed();
}

QString makerHost()
{
    const std::optional<VersionInfo>& own = VersionInfo::current();
    const QString host = own ? QUrl(own->website()).host() : QString();
    return host.isEmpty() ? QString::fromLatin1(FallbackHost) : host;
}
} // namespace

QString Host()
{
    const QString host = read("Host", makerHost());
    return host.isEmpty() ? makerHost() : host;
}

int Port()
{
    bool ok = false;
    const int port = read("Port", QString::number(DefaultPort)).toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : DefaultPort;
}

QString PublicKey()
{
    const QString key = read("PublicKey", QString::fromLatin1(PackageSignature::DefaultPublicKey));
    return key.isEmpty() ? QString::fromLatin1(PackageSignature::DefaultPublicKey) : key;
}

QUrl DescriptionUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(Host());
    url.setPort(Port());
    url.setPath(QString::fromLatin1(DescriptionPath));
    return url;
}

} // namespace UpdaterSettings

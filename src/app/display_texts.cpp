#include "app/display_texts.h"

#include <QList>

namespace olvex::app {

QString MinutesSeconds(std::uint32_t milliseconds)
{
    const std::uint32_t seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TitleText(const std::string &displayName)
{
    return QStringLiteral("  .:") + QString::fromStdString(displayName) + QStringLiteral(":.  ");
}

QString RotatedRight(const QString &text)
{
    QList<uint> characters = text.toUcs4();
    if (characters.size() < 2)
        return text;
    characters.prepend(characters.takeLast());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

} // namespace olvex::app

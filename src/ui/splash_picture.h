#pragma once

#include <QImage>
#include <QQuickImageProvider>

#include <future>

// The built-in splash picture for the window's first frame, as "image://splash/built-in". It is
// decoded on a worker from the moment the provider is made, beside the window's loading: decoded
// on the first frame itself it would hold that frame up for longer than the rest of it takes.
class SplashPicture : public QQuickImageProvider
{
public:
    // `devicePixelRatio` above 1 takes the picture of twice the size.
    explicit SplashPicture(qreal devicePixelRatio);
    ~SplashPicture() override;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    std::future<QImage> m_decoding;
    QImage m_picture;
};

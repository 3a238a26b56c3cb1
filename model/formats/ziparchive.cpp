/*
 * Unpacks zip entries and zstd streams held in memory, each with a hard cap on how much it may
 * produce, so a small input that expands hugely is refused instead of filling memory. ZipArchive
 * opens a libzip archive over a borrowed buffer. contains and read look entries up by their UTF-8
 * name, and read pulls an entry in 64 KiB chunks, stopping once more than cap bytes have come out.
 * unzstd runs a streaming decoder the same way, one output chunk at a time, and fails when the
 * output passes cap or the last frame is left unfinished.
 */
#include "model/formats/ziparchive.h"

#include <zip.h>
#include <zstd.h>

ZipArchive::ZipArchive(QByteArrayView bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The last argument 0 tells libzip not to free the buffer, which is why the caller's bytes
    // must outlive the archive.
    zip_source_t* source =
        zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &error);
    if (source) {
        // On success the archive owns the source, and zip_discard releases it; on failure the
        // source is still ours and is freed here.
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_zip)
            zip_source_free(source);
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
    // zip_discard closes the archive without writing anything back, which suits a read-only
    // archive.
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::contains(const QString& name) const {
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipArchive::read(const QString& name, qint64 cap, bool* tooLarge) const {
    if (tooLarge)
        *tooLarge = false;
    if (!m_zip)
        return std::nullopt;
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (index < 0)
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        return std::nullopt;
    // The size the directory states is only a hint: the entry is read in chunks up to the cap.
    QByteArray out;
    zip_stat_t st;
    // The reservation is bounded by cap, so a forged directory size cannot force a large
    // allocation up front.
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        out.reserve(qsizetype(std::min<zip_uint64_t>(st.size, zip_uint64_t(cap)) + 1));
    constexpr qsizetype kChunk = 1 << 16;
    bool ok = true;
    for (;;) {
        const qsizetype at = out.size();
        out.resize(at + kChunk);
        const zip_int64_t n = zip_fread(file, out.data() + at, kChunk);
        if (n < 0) {
            ok = false;
            out.resize(at);
            break;
        }
        out.resize(at + qsizetype(n));
        if (n == 0)
            break;
        // The check runs after each chunk: an entry of exactly cap bytes passes, because the next
        // read returns 0 and breaks first, but cap + 1 bytes fail.
        if (out.size() > cap) {
            ok = false;
            if (tooLarge)
                *tooLarge = true;
            break;
        }
    }
    zip_fclose(file);
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> unzstd(QByteArrayView bytes, qint64 cap, bool* tooLarge) {
    if (tooLarge)
        *tooLarge = false;
    ZSTD_DCtx* ctx = ZSTD_createDCtx();
    if (!ctx)
        return std::nullopt;
    // A frame's window (the memory the decoder takes) is capped too.
    ZSTD_DCtx_setParameter(ctx, ZSTD_d_windowLogMax, 27);
    QByteArray out;
    ZSTD_inBuffer in{bytes.data(), size_t(bytes.size()), 0};
    // The decoder's recommended output size, used as the step by which the buffer grows.
    const qsizetype chunk = qsizetype(ZSTD_DStreamOutSize());
    size_t last = 0;
    bool ok = true;
    while (ok) {
        const qsizetype at = out.size();
        out.resize(at + chunk);
        ZSTD_outBuffer o{out.data() + at, size_t(chunk), 0};
        last = ZSTD_decompressStream(ctx, &o, &in);
        out.resize(at + qsizetype(o.pos));
        // A decoding error stops the loop, and the stream is refused.
        if (ZSTD_isError(last)) {
            ok = false;
        } else if (out.size() > cap) {
            ok = false;
            if (tooLarge)
                *tooLarge = true;
        } else if (in.pos == in.size && (last == 0 || o.pos < o.size)) {
            break; // all input taken: the last frame complete, or nothing more to give
        }
    }
    ZSTD_freeDCtx(ctx);
    // A stream cut short leaves the last frame unfinished.
    if (!ok || last != 0)
        return std::nullopt;
    return out;
}

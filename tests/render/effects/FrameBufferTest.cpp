// FrameBuffer: the completeness report after every attachment, attachment order.
#include "render/FrameBuffer.h"

#include "log/Log.h"
#include "render/Texture.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Attaches textures to a FrameBuffer and checks both what it records and what it logs. addTexture
// writes one entry captioned "FrameBuffer" for each attachment, and an incomplete status adds an
// error captioned "Framebuffer". The captions differ only in the case of the b, so
// recordsWithCaption must compare them exactly. The log is shared by the whole program, so the
// tests that read it clear it first.
std::vector<std::string> recordsWithCaption(const std::string& caption) {
    std::vector<std::string> messages;
    for (const LogEntry* entry : Log::entries())
        if (entry->caption == caption) messages.push_back(entry->message);
    return messages;
}

TEST(FrameBufferStatus, NamesEveryStatusAndUnknownOnes) {
    // GL_FRAMEBUFFER_COMPLETE is no failure, so it has no name here and gets the same text as a
    // value that is not a status at all.
    const std::pair<GLenum, const char*> cases[] = {
        {GL_FRAMEBUFFER_UNDEFINED, "GL_FRAMEBUFFER_UNDEFINED"},
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED"},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"},
        {GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS, "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS"},
        {GL_FRAMEBUFFER_COMPLETE, "Unknown error"},
        {0x1234, "Unknown error"},
    };
    for (const auto& [status, name] : cases) EXPECT_STREQ(name, FrameBuffer::statusName(status)) << status;
}

TEST(FrameBuffer, CompleteAttachmentsLogOneInfoEachAndKeepTheirOrder) {
    TURBINE_REQUIRE_GL();
    Log::clearEntries();
    FrameBuffer frameBuffer(64, 32);
    // A null texture makes the frame buffer create one of its own size. The third attachment shows
    // that a texture passed in is kept as it is.
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT0, nullptr);
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT1, nullptr);
    std::unique_ptr<Texture> third(new Texture(64, 32, nullptr, GL_RGB32F, GL_RGB, GL_FLOAT, false, 0.0f));
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT2, third.get());

    EXPECT_EQ(std::vector<std::string>(3, "addTexture"), recordsWithCaption("FrameBuffer"));
    EXPECT_TRUE(recordsWithCaption("Framebuffer").empty());
    ASSERT_EQ(3u, frameBuffer.textures.size());
    EXPECT_EQ(third.get(), frameBuffer.textures[2]);
    EXPECT_EQ((std::vector<GLenum>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2}),
              frameBuffer.drawBuffers);
    // Textures it made itself: the frame buffer's size, RGBA8, mipmapped.
    std::unique_ptr<Texture> first(frameBuffer.textures[0]), second(frameBuffer.textures[1]);
    // The frame buffer does not delete the textures it made: the unique_ptrs free them here,
    // before frameBuffer itself goes, as locals are destroyed in reverse order.
    EXPECT_EQ(64, first->width);
    EXPECT_EQ(32, first->height);
    EXPECT_TRUE(first->mipmapped);

    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer.framebuffer);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    // The binding is global GL state, so the window is bound again for whatever draws next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST(FrameBuffer, DepthOnlyIsCompleteAndDepthAttachmentIsNoDrawBuffer) {
    TURBINE_REQUIRE_GL();
    FrameBuffer frameBuffer(16, 16);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer.framebuffer);
    // This is asked before addTexture is called, so the constructor alone must leave a complete
    // frame buffer.
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    std::unique_ptr<Texture> depth(
        new Texture(16, 16, nullptr, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, false, 0.0f));
    frameBuffer.addTexture(GL_DEPTH_ATTACHMENT, depth.get());
    EXPECT_EQ(1u, frameBuffer.textures.size());
    // Draw buffers route colour outputs only, and depth is written without one; the texture is
    // recorded, but this list stays empty.
    EXPECT_TRUE(frameBuffer.drawBuffers.empty());
}

TEST(FrameBuffer, ReportsAnIncompleteAttachmentAfterThatAttachment) {
    TURBINE_REQUIRE_GL();
    Log::clearEntries();
    FrameBuffer frameBuffer(16, 16);
    // A depth format is no colour attachment.
    std::unique_ptr<Texture> depth(
        new Texture(16, 16, nullptr, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, false, 0.0f));
    frameBuffer.addTexture(GL_COLOR_ATTACHMENT0, depth.get());

    // The usual addTexture entry comes first and the error second, which is why back() finds the
    // report.
    ASSERT_EQ(2u, Log::entries().size());
    const LogEntry* report = Log::entries().back();
    EXPECT_EQ(LOG_ERROR, report->level);
    EXPECT_EQ("Framebuffer", report->caption);
    EXPECT_EQ("GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT", report->message);
    // Used anyway: the attachment is recorded and framebuffer 0 is bound again.
    EXPECT_EQ(1u, frameBuffer.drawBuffers.size());
    // Starting from -1 keeps a failed query from passing as framebuffer 0.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
}

}  // namespace

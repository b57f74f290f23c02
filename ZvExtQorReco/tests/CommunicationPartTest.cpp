// The communication part of an image is written as its sectioned text file.
#include <gtest/gtest.h>

#include "RecoFixture.h"

namespace qorreco::test {
namespace {

// Three group addresses (the third internal), four associations, four objects.
QorImage communicationImage() {
  QorImage image(false);
  image.set(0x116, {4, 0x11, 0x03, 0x09, 0x01, 0x0A, 0x02, 0x80, 0x03});
  image.set(image.links(), {4, 2, 0, 1, 0, 3, 1, 1, 2});
  image.set(image.objects(), {4, 0, 0, 0x5C, 0, 0, 0, 0x9C, 7, 0, 0, 0x0C, 10, 0, 0, 0, 14});
  return image;
}

class CommunicationPart : public RecoFixture {
 protected:
  std::string textFile() const { return dir + "/Kommunikation.txt"; }
  bool write(const QorImage& image) {
    reco = std::make_unique<TRecoQor>(RecoFixture::write(image), image.v7704);
    return reco->CreateCommunicationPart(textFile());
  }
};

TEST_F(CommunicationPart, SmallImageGivesItsGoldenText) {
  ASSERT_TRUE(write(communicationImage()));
  EXPECT_EQ(platform::readWholeFile(textFile()),
            platform::readWholeFile(std::string(QOR_TEST_DATA_DIR) + "/communication.txt"));
  EXPECT_EQ(detailBox.count(), 0u);
}

TEST_F(CommunicationPart, NoObjectsGivesTheCountAlone) {
  QorImage image = communicationImage();
  image.at(image.objects()) = 0;
  ASSERT_TRUE(write(image));
  const std::string text = platform::readWholeFile(textFile());
  EXPECT_NE(text.find("[Group_Object_Entry]\r\nNumberOfObjects=0\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 19), "NumberOfObjects=0\r\n");
}

TEST_F(CommunicationPart, MissingBcuSectionWritesNoFile) {
  QorImage image = communicationImage();
  image.withBcu = false;
  EXPECT_FALSE(write(image));
  EXPECT_FALSE(std::filesystem::exists(textFile()));
  ASSERT_FALSE(detailBox.shown().empty());
  EXPECT_EQ(platform::cp1252ToUtf8(detailBox.shown().back().caption),
            "Der Daten-Manager für die Bcu-Software konnte nicht erstellt werden.");
}

// A table of length 0 lacks the device's own address: damaged, said in German
// as the other damaged lengths are, in the one box of the read-out.
TEST_F(CommunicationPart, AddressTableOfLengthZeroWritesNoFileAndSaysWhy) {
  QorImage image = communicationImage();
  image.at(0x116) = 0;
  EXPECT_FALSE(write(image));
  EXPECT_FALSE(std::filesystem::exists(textFile()));
  EXPECT_EQ(prompt.count(), 0u);
  ASSERT_EQ(detailBox.count(), 1u);
  const platform::ErrorDetail box = detailBox.shown().front();
  EXPECT_EQ(platform::cp1252ToUtf8(box.caption), "Der Daten-Manager für die Objekte konnte nicht erstellt werden.");
  EXPECT_EQ(platform::cp1252ToUtf8(box.text),
            "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x00 an Adresse 0x0116) lässt keinen "
            "Platz für die physikalische Adresse des Geräts.\nBitte laden Sie das Gerät erneut mit einem Download "
            "und rekonstruieren Sie es dann.");
}

}  // namespace
}  // namespace qorreco::test

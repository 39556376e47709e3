#pragma once
// A throw-away certificate authority and a server certificate for 127.0.0.1 and
// "localhost", made at run time and written as PEM files into a fresh folder under the
// system's temporary directory (removed again by the destructor).
#include <string>

namespace testpeer {

class TestCertificates {
public:
    // Throws std::runtime_error when OpenSSL cannot make or write them.
    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::string& caFile() const { return caFile_; }          // the authority's certificate
    const std::string& certificateFile() const { return certFile_; }  // the server's, signed by it
    const std::string& privateKeyFile() const { return keyFile_; }    // the server's key

private:
    void removeFiles();

    std::string dir_;
    std::string caFile_;
    std::string certFile_;
    std::string keyFile_;
};

}  // namespace testpeer

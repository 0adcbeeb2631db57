// The framework's exception classes, under the names the rest of the program throws and catches;
// anything that escapes an event handler reaches Application's unhandled-exception path.
#pragma once

#include <exception>
#include <string>

class RuntimeException : public std::exception {
public:
  RuntimeException() = default;
  explicit RuntimeException(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  // The exception's class name as the framework reports it.
  virtual std::string ClassName() const { return "RuntimeException"; }

  std::string Message;
  int ErrorNumber = 0;
};

#define ORVANE_EXCEPTION(Name, Base)                                   \
  class Name : public Base {                                           \
  public:                                                              \
    Name() = default;                                                  \
    explicit Name(std::string message) : Base(std::move(message)) {}   \
    std::string ClassName() const override { return #Name; }           \
  };

ORVANE_EXCEPTION(NilObjectException, RuntimeException)
ORVANE_EXCEPTION(OutOfBoundsException, RuntimeException)
ORVANE_EXCEPTION(IOException, RuntimeException)
ORVANE_EXCEPTION(XmlException, RuntimeException)
ORVANE_EXCEPTION(KeyNotFoundException, RuntimeException)
ORVANE_EXCEPTION(TypeMismatchException, RuntimeException)
ORVANE_EXCEPTION(UnsupportedFormatException, RuntimeException)
ORVANE_EXCEPTION(InvalidArgumentException, RuntimeException)

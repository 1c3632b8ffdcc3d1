#pragma once

// Waits while the door has nothing to do, without using the processor.
class Idler {
 public:
  virtual ~Idler() = default;
  // Returns when input may have arrived or after at most `maxSeconds`.
  virtual void Idle(double maxSeconds) = 0;
};

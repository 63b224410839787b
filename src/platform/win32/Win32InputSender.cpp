/*
 * Gives the worker its job: each posted batch becomes one bound SendInput call.
 */
#include "platform/win32/Win32InputSender.h"

#include "platform/win32/Win32InputApi.h"

TInputSender::TInputSender()
    : m_Worker([](std::vector<INPUT>& batch) {
        InputApi().SendInput(static_cast<UINT>(batch.size()), batch.data(), sizeof(INPUT));
      }) {}

# SPDX-License-Identifier: GPL-3.0-or-later
#
# Reference values for the contrasts, the regression on levels, the split
# analyses and the complex variances, computed with R's own model fitting
# (lm, aov, anova, qtukey, qf, pf, pt), independently of Quenda's code.
#
#   Rscript reference.R > reference.csv      (R 4.2.2)
#
# Each line of reference.csv is "key;value" with 17 significant digits.
options(digits = 17)
out <- function(key, value) {
  for (i in seq_along(value))
    cat(sprintf("%s%s;%.17g\n", key, if (length(value) > 1) paste0(".", i) else "", value[i]))
}
rd <- function(f) read.csv2(f, stringsAsFactors = FALSE)

# ---------------------------------------------------------------- dose.csv
# One factor, four quantitative levels with 3, 3, 2, 4 replicates.
d <- rd("dose.csv")
fit <- aov(Y ~ factor(DOSE), data = d)
qm <- deviance(fit) / df.residual(fit); nu <- df.residual(fit)
m <- tapply(d$Y, d$DOSE, mean); n <- tapply(d$Y, d$DOSE, length)
x <- as.numeric(names(m)); k <- length(m); rh <- k / sum(1 / n)
out("dose.qm", qm); out("dose.nu", nu); out("dose.rh", rh); out("dose.means", m)

# Regression on the levels: an unweighted polynomial fit to the level means;
# sums of squares times r_h, standard errors from (Z'Z)^-1 QM / r_h.
levelRegression <- function(key, z) {
  p <- ncol(z)
  for (i in 1:p) {
    f <- lm(m ~ z[, 1:i, drop = FALSE])
    b <- coef(f)
    se <- sqrt(diag(summary(f)$cov.unscaled) * qm / rh)
    t <- b / se
    out(sprintf("%s.model%d.b", key, i), b)
    out(sprintf("%s.model%d.se", key, i), se)
    out(sprintf("%s.model%d.t", key, i), t)
    out(sprintf("%s.model%d.p", key, i), 2 * pt(-abs(t), nu))
    out(sprintf("%s.model%d.r2", key, i), 100 * (1 - deviance(f) / sum((m - mean(m))^2)))
    out(sprintf("%s.model%d.fitted", key, i), fitted(f))
  }
  f <- lm(m ~ z)
  a <- anova(lm(m ~ ., data = data.frame(m = m, z)))
  seq <- rh * a[["Sum Sq"]][1:p]
  out(paste0(key, ".seqss"), seq)
  out(paste0(key, ".seqp"), pf(seq / qm, 1, nu, lower.tail = FALSE))
  g <- k - (p + 1)
  out(paste0(key, ".lackdf"), g)
  out(paste0(key, ".lackss"), rh * deviance(f))
  if (g > 0) out(paste0(key, ".lackp"), pf(rh * deviance(f) / g / qm, g, nu, lower.tail = FALSE))
  out(paste0(key, ".sst"), rh * sum((m - mean(m))^2))
}
levelRegression("dose.poly", cbind(X = x, X2 = x^2))
# X^0.5 and Ln(X); Ln is undefined at X = 0 and counts as 0 there.
levelRegression("dose.roots", cbind(R = sqrt(x), L = ifelse(x > 0, log(x), 0)))

# Contrasts: positive coefficients rescaled to sum 1, negative ones to -1.
contrast <- function(key, a, means, rh, qm, nu, alpha = 0.05) {
  a <- c(a, rep(0, length(means) - length(a)))
  s <- ifelse(a > 0, a / sum(a[a > 0]), ifelse(a < 0, a / sum(-a[a < 0]), 0))
  est <- sum(s * means); v <- sum(s^2) * qm / rh; t <- est / sqrt(v)
  kk <- length(means)
  out(paste0(key, ".estimate"), est); out(paste0(key, ".variance"), v)
  out(paste0(key, ".t"), t); out(paste0(key, ".pt"), 2 * pt(-abs(t), nu))
  out(paste0(key, ".pf"), pf(t^2, 1, nu, lower.tail = FALSE))
  out(paste0(key, ".dms"), sqrt(qf(1 - alpha, kk - 1, nu) * (kk - 1) * v))
  out(paste0(key, ".pscheffe"), pf(est^2 / ((kk - 1) * v), kk - 1, nu, lower.tail = FALSE))
  out(paste0(key, ".ss"), t^2 * qm)
}
contrast("dose.c1", c(3, -1, -1, -1), m, rh, qm, nu)
contrast("dose.c2", c(0, 1, -1), m, rh, qm, nu)
contrast("dose.c3", c(0, 1, 1, -2), m, rh, qm, nu)
# Two contrasts with a Scheffé F below 1 (0.79 and 0.079).
contrast("dose.c4", c(0, 1, -2, 1), m, rh, qm, nu)
contrast("dose.c5", c(0, 0, 1, -1), m, rh, qm, nu)

# ---------------------------------------------------------------- fatorial.csv
# Randomized blocks, A (2 text levels) x B (levels 1, 2, 4).
f <- rd("fatorial.csv")
fit <- aov(Y ~ factor(BLOCO) + A * factor(B), data = f)
tab <- summary(fit)[[1]]
qm <- deviance(fit) / df.residual(fit); nu <- df.residual(fit)
out("fat.qm", qm); out("fat.nu", nu)
out("fat.ssB", tab[["Sum Sq"]][3]); out("fat.ssAB", tab[["Sum Sq"]][4])
out("fat.ssA", tab[["Sum Sq"]][2])
# B within each level of A, and A within each level of B.
for (a in c("a1", "a2")) {
  s <- f[f$A == a, ]
  ss <- anova(lm(Y ~ factor(B), data = s))[["Sum Sq"]][1]
  out(paste0("fat.BinA.", a, ".ss"), ss)
  out(paste0("fat.BinA.", a, ".p"), pf(ss / 2 / qm, 2, nu, lower.tail = FALSE))
  out(paste0("fat.BinA.", a, ".means"), tapply(s$Y, s$B, mean))
}
for (b in c(1, 2, 4)) {
  s <- f[f$B == b, ]
  out(paste0("fat.AinB.", b, ".ss"), anova(lm(Y ~ A, data = s))[["Sum Sq"]][1])
}
# Standard error of a mean within a group (three blocks).
out("fat.se", sqrt(qm / 3))
# Regression on B within A = a1 (X, X^2 on 1, 2, 4) and a contrast there.
s <- f[f$A == "a1", ]; m <- tapply(s$Y, s$B, mean); x <- c(1, 2, 4); k <- 3; rh <- 3
levelRegression("fat.a1.poly", cbind(X = x, X2 = x^2))
contrast("fat.a1.c1", c(1, 1, -2), m, rh, qm, nu)

# ---------------------------------------------------------------- tres_fatores.csv
# A x B x C (2 x 2 x 3), two replicates: C within each combination of A and B.
t3 <- rd("tres_fatores.csv")
fit <- aov(Y ~ factor(A) * factor(B) * factor(C), data = t3)
tab <- summary(fit)[[1]]
rownames(tab) <- trimws(rownames(tab))
out("abc.ssC", tab["factor(C)", "Sum Sq"])
out("abc.ssAC", tab["factor(A):factor(C)", "Sum Sq"])
out("abc.ssBC", tab["factor(B):factor(C)", "Sum Sq"])
out("abc.ssABC", tab["factor(A):factor(B):factor(C)", "Sum Sq"])
g <- 0
for (a in 1:2) for (b in 1:2) {
  g <- g + 1
  s <- t3[t3$A == a & t3$B == b, ]
  out(sprintf("abc.group%d.ss", g), anova(lm(Y ~ factor(C), data = s))[["Sum Sq"]][1])
}

# ---------------------------------------------------------------- ../golden/split_plot.csv
# Split plot BLOCO, A, erro=BLOCO*A, B, A*B: A within each level of B with the
# complex variance VC = (QM_a + QM_b) / 2 (b = 1, k = 2) on Satterthwaite's
# degrees of freedom; B within each level of A against error 2.
sp <- rd("../golden/split_plot.csv")
fit <- aov(PROD ~ factor(BLOCO) + factor(A) + Error(factor(BLOCO):factor(A)) + B + factor(A):B,
           data = sp)
e1 <- summary(fit)[["Error: factor(BLOCO):factor(A)"]][[1]]
e2 <- summary(fit)[["Error: Within"]][[1]]
qa <- e1[["Mean Sq"]][3]; nua <- e1[["Df"]][3]
qb <- e2[["Mean Sq"]][3]; nub <- e2[["Df"]][3]
out("sp.qa", qa); out("sp.nua", nua); out("sp.qb", qb); out("sp.nub", nub)
vc <- (qa + 1 * qb) / 2
nustar <- (qa + qb)^2 / (qa^2 / nua + qb^2 / nub)
out("sp.vc", vc); out("sp.nustar", nustar)
for (b in c("Irrigado", "Sequeiro")) {
  s <- sp[sp$B == b, ]
  ss <- anova(lm(PROD ~ factor(A), data = s))[["Sum Sq"]][1]
  out(paste0("sp.AinB.", b, ".ss"), ss)
  out(paste0("sp.AinB.", b, ".p"), pf(ss / 2 / vc, 2, round(nustar), lower.tail = FALSE))
  out(paste0("sp.AinB.", b, ".means"), tapply(s$PROD, s$A, mean))
}
out("sp.AinB.se", sqrt(vc / 4))
for (a in 1:3) {
  s <- sp[sp$A == a, ]
  ss <- anova(lm(PROD ~ B, data = s))[["Sum Sq"]][1]
  out(sprintf("sp.BinA.%d.ss", a), ss)
  out(sprintf("sp.BinA.%d.p", a), pf(ss / qb, 1, nub, lower.tail = FALSE))
}
# Tukey for two means is sqrt(2) times the t quantile.
out("sp.BinA.tukey", qt(0.975, nub) * sqrt(2) * sqrt(qb / 4))

# The worked example of the complex variance: QM_a 10 on 6 df, QM_b 4 on 18 df, b = 2, k = 3.
out("satterthwaite.nu", (10 + 2 * 4)^2 / (10^2 / 6 + (2 * 4)^2 / 18))
